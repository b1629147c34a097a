// A view whose code is fetched when it is first shown, or when the app root preloads it after
// the start: the start evaluates only the code of the views it draws.

import { lazy, Suspense } from "react";
import type { ComponentType } from "react";

export type LazyView = ComponentType & { preload(): Promise<unknown> };

/** The view `load` answers, fetched on first use; nothing is drawn in its place meanwhile. */
export function lazyView(load: () => Promise<ComponentType>): LazyView {
  let loading: Promise<{ default: ComponentType }> | null = null;
  const preload = () => {
    // A fetch that failed is tried again on the next use.
    loading ??= load().then(
      (component) => ({ default: component }),
      (error: unknown) => {
        loading = null;
        throw error;
      },
    );
    return loading;
  };
  const Loaded = lazy(preload);
  function View() {
    return (
      <Suspense fallback={null}>
        <Loaded />
      </Suspense>
    );
  }
  return Object.assign(View, { preload });
}

/** Fetches the code of every lazy view among `components`, one after the other. */
export async function preloadViews(components: readonly (ComponentType | undefined)[]): Promise<void> {
  for (const component of components) {
    if (component !== undefined && "preload" in component && typeof component.preload === "function") {
      await (component as LazyView).preload().catch(() => undefined);
    }
  }
}
