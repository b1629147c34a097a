#!/usr/bin/python3
"""Kill-during-save test for the encrypted data file.

Starts `enc_save_loop save` (enc_save in an endless loop, each map numbered and self-checking),
kills it with SIGKILL after a random delay, and checks with `enc_save_loop check` that
korvane-data.enc still opens to one complete map: the last one seen before the kill or a newer
one. Repeats this at least 200 times.

usage: enc_crash_test.py PATH/TO/enc_save_loop [KILLS]
"""

import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time


def check(tool: str, folder: str) -> int:
    done = subprocess.run([tool, "check", folder], capture_output=True, text=True, timeout=30)
    if done.returncode != 0:
        raise AssertionError("korvane-data.enc does not open to a whole map: " + done.stderr.strip())
    return int(done.stdout)


def main() -> int:
    if len(sys.argv) not in (2, 3):
        print(__doc__, file=sys.stderr)
        return 2
    tool = sys.argv[1]
    kills = int(sys.argv[2]) if len(sys.argv) == 3 else 250
    seed = int(os.environ.get("KORVANE_CRASH_SEED", time.time_ns() % 1_000_000))
    rng = random.Random(seed)
    folder = tempfile.mkdtemp(prefix="korvane-crash-")
    started = time.monotonic()
    try:
        subprocess.run([tool, "init", folder], check=True, timeout=60)
        last = check(tool, folder)
        advanced = 0          # kills after which a newer map was found
        temp_left = 0         # kills that caught a replace part-way (temporary file left behind)
        for _ in range(kills):
            saver = subprocess.Popen([tool, "save", folder, str(last + 1)])
            time.sleep(rng.uniform(0.0, 0.06))
            saver.send_signal(signal.SIGKILL)
            saver.wait()
            if saver.returncode != -signal.SIGKILL:
                raise AssertionError(f"the saver ended by itself (status {saver.returncode})")
            if os.path.exists(os.path.join(folder, "korvane-data.tmp")):
                temp_left += 1
            n = check(tool, folder)
            if n < last:
                raise AssertionError(f"map {n} found after map {last} had been saved")
            if n > last:
                advanced += 1
            last = n
        elapsed = time.monotonic() - started
        print(f"enc_crash_test: {kills} kills (seed {seed}) in {elapsed:.1f} s; every check "
              f"opened a whole map; {advanced} kills found a newer map, {temp_left} interrupted "
              f"a replace part-way; last map {last}")
        return 0
    except AssertionError as error:
        print(f"enc_crash_test: FAILED (seed {seed}): {error}", file=sys.stderr)
        return 1
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
