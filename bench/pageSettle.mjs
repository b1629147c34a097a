// Page code for the benchmarks that drive the real binary: `settle(test, label)` resolves on the
// animation frame after `test()` first holds, so a figure ends when the change has been drawn; it
// fails after 25 seconds.
export const SETTLE_IN_PAGE = `
  const settle = (test, label = String(test)) => new Promise((done, fail) => {
    const end = performance.now() + 25000;
    const check = () => {
      if (test()) requestAnimationFrame(() => done());
      else if (performance.now() > end) fail(new Error("timed out waiting for " + label));
      else requestAnimationFrame(check);
    };
    check();
  });`;
