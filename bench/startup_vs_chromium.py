#!/usr/bin/env python3
"""Start-up, memory and frame times of Korvane against Chromium in app mode and a bare WebKitGTK
view, all three showing the same UI bundle, alternated in one run.

    scripts/with-desktop.sh python3 bench/startup_vs_chromium.py BUILD_DIR [--rounds 7]
        [--full-rounds 2] [--only korvane,bare,chromium]

`--only` also takes bare:never, bare:on-demand and bare:always: the bare view with that
hardware-acceleration policy (the engine's default without one), to compare them in one run;
and any program with "+NAME" from CSS_PROBES (bare:never+no-shadows): the page with that style
sheet added, to see what a kind of drawing costs.

    ... --shots DIR [--only ...]

takes, instead of the figures, a picture of the screen with each view open in each program, in
the dark and the light theme (DIR/PROGRAM-THEME-VIEW.png), to compare by eye what a setting or a
style sheet changes.

Setup (once per machine, not part of the test command): `apt-get install chromium`. As root,
Chromium runs with --no-sandbox.

The programs:
- korvane: BUILD_DIR/korvane_paint_probe, the real program (host, bridge, plug-ins, commands),
  with the observer script added in a world of its own;
- bare: BUILD_DIR/bare_webview, a GTK window holding one WebKit view of the embedded bundle with
  no bridge (the page runs as it does in a browser);
- chromium: `chromium --app=http://127.0.0.1:PORT/` of the same bundle (ui/dist) served by this
  script, which puts the observer script at the top of index.html.

Each is a returning user: Korvane's data file, and the page's localStorage in the other two,
hold settings that skip the first-run tour and the daily grant, with the Files view active; the
Chromium profile is made by a warm-up start and then kept.

Figures, each the median over the rounds, with the load average when it was taken:
- usable shell: from exec to the frame drawn after the rail and the Files card are in the page
  (bench/startup/observer.js watches the page with a MutationObserver and waits two animation
  frames), read back from the page after the run;
- first contentful paint and navigation start, from exec;
- memory over the process tree 5 s after usable and after opening two views: PSS, and the
  resident pages counted once however many processes map them (from /proc/PID/pagemap, which
  needs root);
- frame after a change: from just before a click (switch view, open the chat's model menu), an
  input (the Apps catalog filter) or a filter on 50,000 rows of the kit's table (on the measuring
  stand of ui/app/tableBench.tsx, which the app installs when the observer asks) to the frame
  that shows it.

What the engine spends its frames on, drawing in software (Xvfb, no GPU; one run each, the load
average beside it):
- Hardware-acceleration policy, bare view, engine default against NEVER and ALWAYS (load 4-8):
  menu 61 / 19 / 45 ms, view switch 142 / 96 / 167 ms, Apps filter 89 / 96 / 92 ms, resident
  pages 379 / 274 / 370 MiB. Compositing through the software GL driver costs more than it
  saves, so the program sets NEVER where there is no GPU render node (or the GL driver is told
  to draw in software); with a GPU the engine's own choice stays.
- Style sheets, the program with NEVER, each kind of drawing taken away in turn (load 0.7-2.7):
  view switch / menu / filter / usable shell
    as it was                   82 / 15 / 70 ms / 845 ms
    no shadow on .window        35 / 17 / 24 ms / 627 ms
    no shadows at all           42 / 11 / 24 ms / 710 ms
    no filters                  74 / 17 / 47 ms / 826 ms
    no gradients or masks       68 / 20 / 63 ms / 813 ms
    Chromium, same page         17 / 16 / 16 ms / 679 ms
  The one costly piece is the 80 px blurred shadow of .window, an element that fills the view:
  the shadow lies wholly outside it and never shows, yet is blurred on every repaint. It is
  gone; the other shadows, filters and gradients cost little each and stay as they look.
  Pictures of every view in both themes (--shots) are the same pixel for pixel without the
  window shadow; with NEVER they differ only in the anti-aliasing of round edges.

With both, 7 start rounds and 2 full rounds (load 0.6-1.1): usable shell korvane 726 ms, bare
view 776 ms, Chromium 553 ms; resident pages 267 / 359 / 423 MiB 5 s after usable and
290 / 434 / 444 MiB after two views; frames korvane / Chromium: view switch 26 / 18 ms, menu
11 / 16 ms, Apps filter 19 / 16 ms.

Where the time of a start goes: with KORVANE_START_TRACE set, the programs print each host step
(GTK, web context, view, load events, files served, the start state) on stderr, and the table
"steps of the start" puts them beside the page's timeline (navigation, the bundle's marks, the
shell's parts entering the page, the first frame), median ms from exec for each program. What it
showed, and what was done (each measured in one run against Chromium):
- Navigation started 80-100 ms after Chromium's. Creating the web context held the main thread
  130 ms: the DMA-BUF renderer set up an EGL display on the software GL driver (loading its
  compiler); then the web process set up compositing before loading the page (50 ms). Without a
  GPU render node neither serves (the view draws with the NEVER policy), so the program sets
  WEBKIT_DISABLE_DMABUF_RENDERER and WEBKIT_DISABLE_COMPOSITING_MODE there unless the user set
  them. Navigation now starts with Chromium's (428 / 428 ms below); pictures of the views are
  the same.
- The first layout of the shell took 150-200 ms (Chromium 17 ms), seen by forcing a layout as
  the shell entered the page. With one installed font family instead of the list it took 34 ms:
  the engine looks each family of the list that is not installed up again for every size and
  weight, 20-50 ms a family (Inter 30, system-ui 50, -apple-system 15; the "+one-font" probe).
  -apple-system and "Segoe UI" never exist on a Linux desktop and left the list (the faces drawn
  are the same). The others can be installed and stay in the page's list, but the host now asks
  fontconfig once which family the list comes to (Inter if installed, else the desktop's
  interface family for system-ui, ...) and hands it to the page in a user style sheet, so the
  engine lays out with that one family: the first frame comes 40-55 ms after the first commit
  instead of 140 (Chromium 40-45 ms), and usable shell went from 1.08x Chromium to 0.85-0.91x
  (7 rounds, load 0.6-1.3). Asking fontconfig takes 35 ms of the main thread when it is the first
  to; done after the load request (the engine has read its configuration by then) it takes 2 ms.
  Pictures of every view in both themes and both languages (e2e/tools/screenshot.mjs, 48) are
  the same pixel for pixel, apart from the random referral code and the clock.
- Script and style before the first frame: views other than Files are fetched when first opened
  or 1.5 s after the page loaded, so the start evaluates 700 KB of script instead of 1 MB (22 ms
  instead of 30-40) and 58 KB of style instead of 166 KB.
- Left as it is: exec to main (70-100 ms, loading the engine's libraries, as in the bare view),
  the web process's own start (about 100 ms from the load request to navigation start), the
  encryption state and settings (answered before the bundle runs).

With all of it, 9 start rounds and 2 full rounds (load 0.5-1.4 during the starts, median 0.7):
usable shell korvane 828 ms, bare view 1,276 ms, Chromium 924 ms (0.90x Chromium, 0.65x the
bare view); resident pages 278 / 373 / 434 MiB 5 s after usable (0.64x Chromium) and
297 / 450 / 449 MiB after two views (0.66x); frames korvane / Chromium (load 0.55): view switch
57 / 24 ms, menu 19.5 / 15 ms, Apps filter 34.5 / 16 ms.

Frames on this machine vary by 10 ms and more from run to run (the same build gave a view switch
of 49 to 61 ms in five runs on a quiet machine, Chromium 24 to 27). Taking away, one at a time,
shadows, filters, gradients, rounded corners, borders, the icons or the SVG clip moved none of
them by more than that. A view switch is the view's first render (Settings 25-70 ms of script,
Files and Chat 13-30) and a full repaint of the view in software on the main thread (20-100 ms);
the filter repaints the catalog.

Where a frame's time goes in the engine, timed in the page (the change, then the first animation
callback, a task queued from it, which runs after that frame's layout and paint, and the next
callback; medians of 14-24 changes, load 0.2-1):
- Repainting a plain box of 1800 x 1000 px over the app costs 11-20 ms, over an empty page 9 ms
  (10 x 10 px: 1 ms). Taking away, over the same box, backgrounds, text, icons, borders or
  shadows, or hiding everything in the view, changes it by less than the spread (+-3 ms): the
  engine's cost per area painted, not a kind of drawing, is what a large change pays.
- View switch, script of the view's first render (layout it forces included) / frame: Settings
  22-28 / 14-19 ms, Chat 11-20 / 10-14, Files 7-10 / 10-16, Apps 6-7 / 11-16. In Chromium the
  same page's script is about half (its profiler: Settings 14-35 ms, of which 12 ms is the
  layout the table's scroller measure forces; Chat 7-19). content-visibility on the Settings
  sections halves that layout in Chromium and changed nothing measurable here in one run, so it
  is not used.
- Filter on 50,000 rows (the kit's table, on ui/app/tableBench.tsx): 14-16 ms from the change to
  the rows in the page (the predicate over 50,000 names is 7 ms of it; keeping the lower-cased
  names in a WeakMap is no faster in this engine, a plain includes() 3 ms), then 12-17 ms of
  paint.
- WEBKIT_DISABLE_COMPOSITING_MODE=0, alone or with WEBKIT_SKIA_ENABLE_CPU_RENDERING=1 or
  WEBKIT_DISABLE_DMABUF_RENDERER=0 (the program keeps the NEVER policy), moved no view switch
  beyond the spread.

9 start rounds and 2 full rounds on this machine the next day (load 0.3-0.8 during the starts):
usable shell korvane 687 ms, bare view 921 ms, Chromium 725 ms (0.95x Chromium, 0.75x the bare
view); resident pages 274 / 374 / 434 MiB 5 s after usable (0.63x Chromium) and 297 / 451 / 449
MiB after two views (0.66x); frames korvane / Chromium (load 0.56 / 1.24): view switch 43 / 20.4
ms (Settings 60.5 / 30.6, Apps 45 / 16.8, Chat 34.5 / 18, Files 31 / 17.8), menu 20 / 15.8 ms,
Apps filter 23.5 / 16.3 ms, filter on 50,000 rows 40 / 18.4 ms.

Again on a fresh machine of the same kind (2026-12-14), 9 start rounds and 2 full rounds (load
0.3-0.9 during the starts): usable shell korvane 611 ms, bare view 998 ms, Chromium 641 ms (0.95x
Chromium, 0.61x the bare view); resident pages 274 / 372 / 435 MiB 5 s after usable (0.63x
Chromium) and 298 / 450 / 449 MiB after two views (0.66x). Frames, then 5 full rounds of frames
alone (load 0.55 / 0.30), korvane / Chromium: view switch 31 / 18.7 ms (1.66x), menu 13 / 15.9,
Apps filter 21 / 16, filter on 50,000 rows 34 / 17.1 (1.99x; 33 / 15.6 in the 2-round run).
- The filter on 50,000 rows, timed in the page (20 changes, load 0.1): the rows are in the page
  8 ms after the change, the frame's animation callback comes at 15, its paint ends at 35 and the
  next callback at 40: the paint of the table's area (1580 x 1000 px) is 20 ms on the web
  process's main thread, so the next frame is two ticks away, where Chromium draws it within one.
  Taking away the text of the rows, their backgrounds and borders, or hiding the app under the
  stand moved none of it beyond 3 ms. A profile of the web process over the same changes: 19% of
  its time in the kernel, faulting in and clearing the pages of a new shared-memory picture for
  each frame (the engine's way of handing a frame to the window when it draws without
  compositing), 45% in the engine's own code (painting and layout), 30% in script.
- Compositing again, now that the window's shadow is gone (the program with the engine's own
  policy, same probe): through the DMA-BUF renderer 186 ms from the change to the next frame,
  with WEBKIT_SKIA_CPU_PAINTING_THREADS=2 as much; with the DMA-BUF renderer off the engine draws
  as without compositing (40 ms). Drawing without compositing stays.
- Pictures of all 12 views in both themes from e2e/tools/screenshot.mjs, the program as it is
  against the same build drawing with the engine's own policy and renderer (as before the choices
  above), side by side: 900-3,300 of 2.07 million pixels differ by more than 3% per view, in the
  anti-aliasing of icon and round edges, the clock and the random folder name; the Refer & earn
  view was shot while the slower program was still making its link. Nothing a person would see.
"""
import argparse
import http.server
import json
import os
import queue
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import threading
import time

from startup import memory_kib, tree  # PSS over the process tree, and the tree itself

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(HERE)
SETTINGS = {
    "setting.tour.seen": True,
    "setting.token.autoDaily": False,
    "setting.ui.activeModule": "files",
    "setting.lang": "en",
}
# Style sheets that take one kind of drawing away, to measure what it costs in frames.
CSS_PROBES = {
    "no-window-shadow": ".window { box-shadow: none !important; }",
    "no-shadows": "* { box-shadow: none !important; text-shadow: none !important; }",
    "no-filters": "* { filter: none !important; backdrop-filter: none !important; }",
    "no-gradients": "* { background-image: none !important; mask-image: none !important; }",
    "no-transitions": "* { transition: none !important; animation: none !important; }",
    "one-font": '* { font-family: "DejaVu Sans" !important; }',
}
OBSERVER_CONFIG = {
    "rail": '.rail [data-view="files"]',
    "view": 'main.view[data-active-view="files"] .files-card h1',
    "menuButton": ".chat-model__chip",
    "menu": ".chat-model__menu",
    "filterField": ".search-field input",
    "memoryPauseMs": 3000,
    "shotPauseMs": 1500,
    "frameRounds": 7,
    # The table stand's rows and the filter typed over them.
    "tableRows": 50000,
    "tableQuery": "12",
    # Parts of the shell whose first appearance goes on the start's timeline.
    "milestones": ["#root > *", ".rail", "main.view", ".files-card", ".files-card h1"],
}


def observer_source(seed, steps, css="", shots=None):
    config = dict(OBSERVER_CONFIG, seed=seed, steps=steps, css=css, shots=shots)
    with open(os.path.join(HERE, "startup", "observer.js")) as f:
        return f"const BENCH = {json.dumps(config)};\n" + f.read()


# ---------------------------------------------------------------------------------------------
# Processes and memory


def resident_frames(pid):
    """The physical frames of the process's resident pages."""
    frames = set()
    page = os.sysconf("SC_PAGE_SIZE")
    try:
        maps = open(f"/proc/{pid}/smaps").read().splitlines()
        pagemap = os.open(f"/proc/{pid}/pagemap", os.O_RDONLY)
    except OSError:
        return frames
    try:
        start = end = None
        for line in maps:
            head = line.split()[0]
            if "-" in head and not head.endswith(":"):
                start, end = (int(x, 16) for x in head.split("-"))
            elif line.startswith("Rss:") and int(line.split()[1]) > 0:
                first, count = start // page, (end - start) // page
                done = 0
                while done < count:
                    chunk = min(count - done, 65536)
                    data = os.pread(pagemap, chunk * 8, (first + done) * 8)
                    for value in struct.unpack(f"{len(data) // 8}Q", data):
                        if value >> 63:  # present
                            frames.add(value & ((1 << 55) - 1))
                    done += chunk
    finally:
        os.close(pagemap)
    return frames


def memory(pid):
    """PSS and unique resident pages (MiB) over the process tree."""
    frames = set()
    for p in tree(pid):
        frames |= resident_frames(p)
    return memory_kib(pid)[0] / 1024, len(frames) * os.sysconf("SC_PAGE_SIZE") / 2**20


def end_tree(pid):
    pids = tree(pid)
    for p in pids:
        try:
            os.kill(p, signal.SIGTERM)
        except OSError:
            pass
    deadline = time.monotonic() + 5
    while time.monotonic() < deadline and any(os.path.exists(f"/proc/{p}") for p in pids):
        time.sleep(0.05)
    for p in pids:
        try:
            os.kill(p, signal.SIGKILL)
        except OSError:
            pass


def load():
    return "load %.2f" % os.getloadavg()[0]


# ---------------------------------------------------------------------------------------------
# The Chromium side: the bundle over HTTP, the observer's reports back


class BundleServer:
    def __init__(self, root):
        self.messages = queue.Queue()
        self.observer = ""
        outer = self

        class Handler(http.server.SimpleHTTPRequestHandler):
            def __init__(self, *args, **kwargs):
                super().__init__(*args, directory=root, **kwargs)

            def log_message(self, *args):
                pass

            def do_GET(self):
                path = self.path.split("?")[0]
                if path == "/__bench/observer.js":
                    return self.reply(outer.observer.encode(), "text/javascript")
                if path in ("/", "/index.html"):
                    with open(os.path.join(root, "index.html"), "rb") as f:
                        page = f.read().replace(
                            b"<head>", b'<head><script src="/__bench/observer.js"></script>', 1
                        )
                    return self.reply(page, "text/html")
                return super().do_GET()

            def do_POST(self):
                body = self.rfile.read(int(self.headers.get("Content-Length", 0)))
                outer.messages.put(body.decode())
                self.reply(b"", "text/plain")

            def reply(self, body, kind):
                self.send_response(200)
                self.send_header("Content-Type", kind)
                self.send_header("Content-Length", str(len(body)))
                self.send_header("Cache-Control", "no-store")
                self.end_headers()
                self.wfile.write(body)

        Handler.extensions_map = dict(Handler.extensions_map, **{".js": "text/javascript", ".mjs": "text/javascript"})
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.port = self.server.server_address[1]
        threading.Thread(target=self.server.serve_forever, daemon=True).start()


# ---------------------------------------------------------------------------------------------
# The programs


class Program:
    def __init__(self, name, build, server, work):
        self.name = name
        program, _, probe = name.partition("+")
        self.css = CSS_PROBES[probe] if probe else ""
        self.kind, _, self.bare_hw = program.partition(":")
        self.build = build
        self.server = server
        self.work = work
        self.profile = os.path.join(work, "chromium-profile")

    def start(self, steps, settings=None, shots=None):
        """Starts the program; answers (process, message queue, exec time in epoch ms)."""
        settings = dict(SETTINGS, **(settings or {}))
        home = tempfile.mkdtemp(prefix=f"{self.kind}-home-", dir=self.work)
        env = dict(os.environ, HOME=home, XDG_DATA_HOME=os.path.join(home, ".local/share"))
        env.pop("XDG_CONFIG_HOME", None)
        env["KORVANE_START_TRACE"] = "1"  # the WebKit programs print their steps on stderr
        browser_seed = settings
        script = os.path.join(home, "observer.js")
        if self.kind == "korvane":
            data = os.path.join(home, ".local/share/au.com.brelinq.marrowfen")
            os.makedirs(data)
            with open(os.path.join(data, "korvane-data.json"), "w") as f:
                json.dump(settings, f)
            with open(script, "w") as f:
                f.write(observer_source({}, steps, self.css, shots))
            argv = [os.path.join(self.build, "korvane_paint_probe"), "--bench-script", script]
        elif self.kind == "bare":
            with open(script, "w") as f:
                f.write(observer_source(browser_seed, steps, self.css, shots))
            argv = [os.path.join(self.build, "bare_webview"), "--bench-script", script]
            if self.bare_hw:
                argv += ["--hw", self.bare_hw]
        else:
            self.server.observer = observer_source(browser_seed, steps, self.css, shots)
            while not self.server.messages.empty():
                self.server.messages.get()
            argv = [
                "chromium",
                f"--app=http://127.0.0.1:{self.server.port}/",
                "--no-sandbox",
                f"--user-data-dir={self.profile}",
                "--no-first-run",
                "--no-default-browser-check",
                "--password-store=basic",
                "--start-maximized",
            ]
        started = time.time() * 1000
        proc = subprocess.Popen(
            argv,
            env=env,
            stdout=subprocess.PIPE,
            stderr=subprocess.DEVNULL if self.kind == "chromium" else subprocess.PIPE,
            text=True,
            start_new_session=True,
        )
        proc.host_steps = {}
        if self.kind == "chromium":
            messages = self.server.messages
        else:
            messages = queue.Queue()

            def read():
                for line in proc.stdout:
                    if line.startswith("bench "):
                        messages.put(line[len("bench ") :])

            def read_steps():
                for line in proc.stderr:
                    if line.startswith("start-trace "):
                        _, step, at = line.split()
                        proc.host_steps.setdefault("host " + step, float(at))

            threading.Thread(target=read, daemon=True).start()
            threading.Thread(target=read_steps, daemon=True).start()
        return proc, messages, started

    def stop(self, proc):
        end_tree(proc.pid)
        proc.wait(timeout=10)


def next_message(messages, kind, timeout=90):
    deadline = time.monotonic() + timeout
    while True:
        left = deadline - time.monotonic()
        if left <= 0:
            raise TimeoutError(f"no {kind} message")
        message = json.loads(messages.get(timeout=left))
        if message["kind"] == "error":
            raise RuntimeError(message["message"])
        if message["kind"] == kind:
            return message


def start_round(program):
    proc, messages, started = program.start(steps=False)
    try:
        usable = next_message(messages, "usable")
    finally:
        program.stop(proc)
    steps = dict(proc.host_steps, **usable.get("timeline", {}))
    steps["page navigation start"] = usable["navigationStart"]
    steps["page usable: rail and card in the page"] = usable["inPage"]
    steps["page usable: drawn"] = usable["painted"]
    return {
        "usable": usable["painted"] - started,
        "in page": usable["inPage"] - started,
        "fcp": (usable["fcp"] - started) if usable["fcp"] else float("nan"),
        "navigation start": usable["navigationStart"] - started,
        "load": os.getloadavg()[0],
        "steps": {name: at - started for name, at in steps.items()},
    }


def full_round(program):
    proc, messages, _ = program.start(steps=True)
    result = {"memory": {}, "frames": {}}
    try:
        next_message(messages, "usable")
        for _ in range(2):
            point = next_message(messages, "memory")
            pss, unique = memory(proc.pid)
            result["memory"][point["label"]] = (pss, unique, os.getloadavg()[0])
        result["frames"] = next_message(messages, "frames", timeout=180)["frames"]
        result["frames load"] = os.getloadavg()[0]
    finally:
        program.stop(proc)
    return result


def shots(program, folder):
    views = ["files", "chat", "apps", "settings", "accounting", "marketing", "email", "crm", "notes", "translate"]
    for theme in ("dark", "light"):
        proc, messages, _ = program.start(steps=False, settings={"setting.theme": theme}, shots=views)
        try:
            next_message(messages, "usable")
            for _ in views:
                shot = next_message(messages, "shot")
                view = shot["view"]
                if shot.get("missing"):
                    continue
                name = f"{program.name}-{theme}-{view}.png".replace(":", "_").replace("+", "_")
                subprocess.run(["import", "-window", "root", os.path.join(folder, name)], check=True)
        finally:
            program.stop(proc)


def median(values):
    return statistics.median(values) if values else float("nan")


def print_steps(starts):
    """Each step of the start (host trace and page timeline), median ms from exec per program,
    in the order of the first program's medians."""
    names = list(starts)
    table = {}
    for name, rounds in starts.items():
        for step in {s for r in rounds for s in r["steps"]}:
            table.setdefault(step, {})[name] = median([r["steps"][step] for r in rounds if step in r["steps"]])
    order = sorted(table, key=lambda step: min(table[step].values()))
    print("\nsteps of the start, median ms from exec:")
    print(f"{'step':52} " + " ".join(f"{n:>10}" for n in names))
    for step in order:
        cells = [f"{table[step][n]:10.0f}" if n in table[step] else f"{'':>10}" for n in names]
        print(f"{step[:52]:52} " + " ".join(cells))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--full-rounds", type=int, default=2)
    parser.add_argument("--only", default="korvane,bare,chromium")
    parser.add_argument("--shots", default="")
    args = parser.parse_args()
    if os.geteuid() != 0:
        sys.exit("unique resident pages need /proc/PID/pagemap frame numbers: run as root")
    if shutil.which("chromium") is None and "chromium" in args.only:
        sys.exit("chromium is not installed: apt-get install chromium")

    work = tempfile.mkdtemp(prefix="korvane-startup-bench-")
    server = BundleServer(os.path.join(REPO, "ui", "dist"))
    programs = [Program(n, args.build, server, work) for n in args.only.split(",")]
    if args.shots:
        os.makedirs(args.shots, exist_ok=True)
        try:
            for program in programs:
                shots(program, args.shots)
        finally:
            server.server.shutdown()
            shutil.rmtree(work, ignore_errors=True)
        return
    print(f"start: {load()}; rounds {args.rounds}, full rounds {args.full_rounds}", flush=True)
    try:
        for program in programs:  # warm the page cache; Chromium makes its profile here
            start_round(program)
        starts = {p.name: [] for p in programs}
        for round_no in range(args.rounds):
            order = programs[round_no % len(programs) :] + programs[: round_no % len(programs)]
            for program in order:
                starts[program.name].append(start_round(program))
            print(
                f"round {round_no + 1}: "
                + ", ".join(f"{n} {r[-1]['usable']:.0f} ms ({r[-1]['load']:.2f})" for n, r in starts.items()),
                flush=True,
            )
        fulls = {p.name: [] for p in programs}
        for round_no in range(args.full_rounds):
            order = programs[round_no % len(programs) :] + programs[: round_no % len(programs)]
            for program in order:
                fulls[program.name].append(full_round(program))
    finally:
        server.server.shutdown()
        shutil.rmtree(work, ignore_errors=True)

    print("\nstart-up, median ms from exec (load average 1 min, median):")
    print(f"{'program':10} {'usable':>8} {'in page':>8} {'FCP':>8} {'nav start':>10} {'load':>6}")
    for name, rounds in starts.items():
        row = [median([r[k] for r in rounds]) for k in ("usable", "in page", "fcp", "navigation start", "load")]
        print(f"{name:10} {row[0]:8.0f} {row[1]:8.0f} {row[2]:8.0f} {row[3]:10.0f} {row[4]:6.2f}")
    print_steps(starts)
    if "korvane" in starts:
        ours = median([r["usable"] for r in starts["korvane"]])
        for name in starts:
            if name != "korvane":
                peer = median([r["usable"] for r in starts[name]])
                print(f"usable shell korvane / {name}: {ours / peer:.2f}x")

    print("\nmemory, MiB over the process tree (median of full rounds): PSS / unique resident pages (load)")
    labels = ["5 s after usable", "after opening two views"]
    for name, rounds in fulls.items():
        cells = []
        for label in labels:
            pss = median([r["memory"][label][0] for r in rounds])
            unique = median([r["memory"][label][1] for r in rounds])
            load_then = median([r["memory"][label][2] for r in rounds])
            cells.append(f"{label}: {pss:.0f} / {unique:.0f} ({load_then:.2f})")
        print(f"{name:10} " + "; ".join(cells))
    if "korvane" in fulls:
        for label in labels:
            ours = median([r["memory"][label][1] for r in fulls["korvane"]])
            for name in fulls:
                if name != "korvane":
                    peer = median([r["memory"][label][1] for r in fulls[name]])
                    print(f"unique resident pages korvane / {name}, {label}: {ours / peer:.2f}x")

    print("\nframe after a change, median ms (all probes of all full rounds; load):")
    for name, rounds in fulls.items():
        cells = []
        for probe in ("switch view", "open a menu", "filter a list", "filter 50,000 rows"):
            values = [v for r in rounds for v in r["frames"].get(probe, [])]
            cells.append(f"{probe} {median(values):.1f}")
        print(f"{name:10} " + ", ".join(cells) + f" ({median([r['frames load'] for r in rounds]):.2f})")
        targets = sorted({k for r in rounds for k in r["frames"] if k.startswith("switch to ")})
        views = [f"{k[len('switch to '):]} {median([v for r in rounds for v in r['frames'][k]]):.1f}" for k in targets]
        print(f"{'':10} switch to: " + ", ".join(views))
    print(f"\nend: {load()}")


if __name__ == "__main__":
    main()
