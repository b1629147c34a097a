#!/usr/bin/env python3
"""Cold start to first paint and memory of the real program against a bare WebKitGTK view of
the same embedded bundle, measured alternately in one run. Needs a display (run it through
scripts/with-desktop.sh).

Usage: bench/startup.py BUILD_DIR [RUNS]
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time


def first_paint_ms(binary, env):
    start = time.monotonic_ns()
    proc = subprocess.Popen([binary, "--exit"], stdout=subprocess.PIPE, env=env, text=True)
    line = proc.stdout.readline()
    proc.wait(timeout=60)
    if not line.startswith("first-paint "):
        raise RuntimeError(f"{binary} printed {line!r}")
    return (int(line.split()[1]) - start) / 1e6


def tree(pid):
    """The process and every descendant (the WebKit web and network processes)."""
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as f:
                    ppid = int(f.read().rsplit(")", 1)[1].split()[1])
                children.setdefault(ppid, []).append(int(entry))
            except (OSError, ValueError, IndexError):
                pass
    found, todo = [], [pid]
    while todo:
        p = todo.pop()
        found.append(p)
        todo.extend(children.get(p, []))
    return found


def memory_kib(pid):
    pss = rss = 0
    for p in tree(pid):
        try:
            with open(f"/proc/{p}/smaps_rollup") as f:
                for line in f:
                    if line.startswith("Pss:"):
                        pss += int(line.split()[1])
                    elif line.startswith("Rss:"):
                        rss += int(line.split()[1])
        except OSError:
            pass
    return pss, rss


def settled_memory(binary, env):
    proc = subprocess.Popen([binary], stdout=subprocess.PIPE, env=env, text=True)
    proc.stdout.readline()
    time.sleep(5)
    pss, rss = memory_kib(proc.pid)
    proc.terminate()
    proc.wait(timeout=30)
    return pss, rss


def main():
    build = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 7
    home = tempfile.mkdtemp(prefix="korvane-bench-")
    env = dict(os.environ, HOME=home, XDG_DATA_HOME=os.path.join(home, "data"))
    ours_bin = os.path.join(build, "korvane_paint_probe")
    peer_bin = os.path.join(build, "bare_webview")
    first_paint_ms(ours_bin, env)  # warm the page cache for both
    first_paint_ms(peer_bin, env)
    ours, peer = [], []
    for _ in range(runs):
        ours.append(first_paint_ms(ours_bin, env))
        peer.append(first_paint_ms(peer_bin, env))
    a, b = statistics.median(ours), statistics.median(peer)
    print(f"first paint: korvane median {a:.0f} ms, bare view median {b:.0f} ms, ratio {a / b:.2f}x")
    ours_mem = settled_memory(ours_bin, env)
    peer_mem = settled_memory(peer_bin, env)
    print(
        f"memory 5 s after load (host + WebKit processes): korvane PSS {ours_mem[0] / 1024:.1f} MiB "
        f"(RSS {ours_mem[1] / 1024:.1f}), bare view PSS {peer_mem[0] / 1024:.1f} MiB "
        f"(RSS {peer_mem[1] / 1024:.1f}), PSS ratio {ours_mem[0] / peer_mem[0]:.2f}x"
    )


if __name__ == "__main__":
    main()
