import { Fragment, useLayoutEffect, useRef, useState } from "react";
import { breadcrumbs } from "../model/display";

/**
 * The current folder's path, one crumb per folder; every crumb but the last navigates. When the
 * path is wider than its place, it shows its end: the current folder and its nearest parents whole,
 * the farthest parents cut off at the start (faded) rather than every crumb squeezed to an ellipsis.
 */
export function Breadcrumbs({ folder, onNavigate }: { folder: string; onNavigate(path: string): void }) {
  const crumbs = breadcrumbs(folder);
  const trail = useRef<HTMLElement>(null);
  const [clipped, setClipped] = useState(false);

  useLayoutEffect(() => {
    const node = trail.current;
    if (!node) return;
    const showEnd = () => {
      node.scrollLeft = node.scrollWidth;
      setClipped(node.scrollWidth > node.clientWidth + 1);
    };
    showEnd();
    if (typeof ResizeObserver === "undefined") return;
    const observer = new ResizeObserver(showEnd);
    observer.observe(node);
    return () => observer.disconnect();
  }, [folder]);

  return (
    <nav ref={trail} className="crumbs" aria-label={folder} data-clipped={clipped}>
      {crumbs.map((crumb, index) => (
        <Fragment key={crumb.path}>
          {index > 0 && <span className="crumbs__sep">/</span>}
          {index === crumbs.length - 1 ? (
            <b className="crumbs__here" title={crumb.path}>
              {crumb.label}
            </b>
          ) : (
            <button type="button" className="crumbs__crumb" title={crumb.path} onClick={() => onNavigate(crumb.path)}>
              {crumb.label}
            </button>
          )}
        </Fragment>
      ))}
    </nav>
  );
}
