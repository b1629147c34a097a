// Imported first by the composition root, so it runs before any other module of the bundle:
// the start of the bundle's evaluation on the page's timeline (read by the start-up benchmark).
performance.mark("korvane:bundle-start");
