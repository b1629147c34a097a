import type { ReactNode } from "react";
import { Component } from "react";
import { EmptyState } from "../kit/EmptyState";
import { useLang } from "./useLang";

/** What the view area shows instead of a view that failed while drawing. */
function ViewFailed() {
  const { t } = useLang();
  return (
    <EmptyState
      icon="info"
      title={t("common.viewFailed.title", "This view can't be shown")}
      body={t(
        "common.viewFailed.body",
        "Some of its stored data could not be read. The other views, Settings and your backups still work.",
      )}
    />
  );
}

/**
 * Keeps a view that fails while drawing (a damaged record in its data, say) to the view area: the
 * title bar, the rail and the other views go on working, so the user can still reach Settings.
 * The shell mounts one per visit of a view, so going to another view and back tries it again.
 */
export class ViewBoundary extends Component<{ children: ReactNode }, { failed: boolean }> {
  override state = { failed: false };

  static getDerivedStateFromError(): { failed: boolean } {
    return { failed: true };
  }

  override render() {
    return this.state.failed ? <ViewFailed /> : this.props.children;
  }
}
