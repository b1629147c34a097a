import { Fragment } from "react";
import { breadcrumbs } from "../model/display";

/** The current folder's path, one crumb per folder; every crumb but the last navigates. */
export function Breadcrumbs({ folder, onNavigate }: { folder: string; onNavigate(path: string): void }) {
  const crumbs = breadcrumbs(folder);
  return (
    <nav className="crumbs" aria-label={folder}>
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
