import type { DirEntry } from "../../../../platform/files";
import type { DuplicateScan } from "../hooks/useDuplicateScan";
import type { DuplicatesText } from "../hooks/useDuplicatesText";
import { GroupList } from "./GroupList";
import { ScanNotice } from "./ScanNotice";
import { ScanProgress } from "./ScanProgress";

/** What the finder shows for the scan's state: progress, cancelled, nothing found, or the groups. */
export function FinderBody({ scan, text, onTrash }: { scan: DuplicateScan; text: DuplicatesText; onTrash(copy: DirEntry): void }) {
  if (scan.scanning) return <ScanProgress filesSeen={scan.filesSeen} comparing={scan.comparing} text={text} onCancel={scan.cancel} />;
  if (scan.cancelled) {
    return (
      <ScanNotice
        title={text("files.dup.cancelledTitle")}
        description={text("files.dup.cancelledDesc", { n: scan.filesSeen.toLocaleString("en-US") })}
        text={text}
        onRescan={scan.rescan}
      />
    );
  }
  // Files that could not be read are never called copies; the user learns that they were left out.
  const uncompared =
    scan.uncompared > 0 ? (
      <p className="dup-uncompared" role="note">
        {text(scan.uncompared === 1 ? "files.dup.uncomparedOne" : "files.dup.uncomparedMany", { n: scan.uncompared.toLocaleString("en-US") })}
      </p>
    ) : null;
  if (scan.groups === null || scan.groups.length === 0) {
    return (
      <>
        <ScanNotice title={text("files.dup.noneTitle")} description={text("files.dup.noneDesc")} text={text} onRescan={scan.rescan} />
        {uncompared}
      </>
    );
  }
  return (
    <>
      <GroupList groups={scan.groups} text={text} onRescan={scan.rescan} onTrash={onTrash} />
      {uncompared}
    </>
  );
}
