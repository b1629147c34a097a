#!/usr/bin/python3
"""Kill-during-save test for the encrypted data file.

Three rounds of SIGKILLs, each checked with `enc_save_loop check`, which must find
korvane-data.enc opening to one complete map: the one found before the kill or a newer one.

1. One saver (`enc_save_loop save`: enc_save in an endless loop, each map numbered and
   self-checking), killed after a random delay.
2. Two savers on the same folder at once, without the program's one-instance lock, both killed
   after a random delay: saves of two processes must never mix or break the file.
3. Two starts on the same folder the way the program starts (`enc_save_loop app`): the first
   claims the folder and saves; the second must hand over to the first (which says it showed
   its window) and exit by itself; then the first is killed mid-save. The next round's first
   start must get the folder although the killed one never let go of it.

usage: enc_crash_test.py PATH/TO/enc_save_loop [KILLS]
"""

import os
import random
import select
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


def temp_files(folder: str) -> set:
    return {name for name in os.listdir(folder) if ".tmp" in name}


def kill(process: subprocess.Popen, what: str) -> None:
    process.send_signal(signal.SIGKILL)
    process.wait()
    if process.returncode != -signal.SIGKILL:
        raise AssertionError(f"{what} ended by itself (status {process.returncode})")


def read_line(process: subprocess.Popen, timeout: float) -> str:
    ready, _, _ = select.select([process.stdout], [], [], timeout)
    if not ready:
        raise AssertionError(f"no word from process {process.pid} within {timeout} s")
    return process.stdout.readline().strip()


def expect_found(tool: str, folder: str, last: int, first_new: int) -> int:
    """The map after a round: the one before it, or one saved in it (numbered from first_new)."""
    n = check(tool, folder)
    if n != last and n < first_new:
        raise AssertionError(f"map {n} found: neither the one before the kill ({last}) nor a newer one")
    return n


def one_saver(tool, folder, rng, kills, last):
    advanced = interrupted = 0
    for _ in range(kills):
        before = temp_files(folder)
        saver = subprocess.Popen([tool, "save", folder, str(last + 1)])
        time.sleep(rng.uniform(0.0, 0.06))
        kill(saver, "the saver")
        interrupted += len(temp_files(folder) - before) > 0
        n = expect_found(tool, folder, last, last + 1)
        advanced += n != last
        last = n
    return last, advanced, interrupted


def two_savers(tool, folder, rng, kills, last):
    advanced = interrupted = 0
    for _ in range(kills):
        before = temp_files(folder)
        first_new = last + 1
        # Even and odd numbers: each map tells which saver wrote it.
        savers = [subprocess.Popen([tool, "save", folder, str(first_new + k), "2"]) for k in (0, 1)]
        time.sleep(rng.uniform(0.0, 0.08))
        for k, saver in enumerate(savers):
            kill(saver, f"saver {k + 1} of 2")
        interrupted += len(temp_files(folder) - before)
        n = expect_found(tool, folder, last, first_new)
        advanced += n != last
        last = n
    return last, advanced, interrupted


def app_starts(tool, folder, rng, kills, last):
    advanced = 0
    for _ in range(kills):
        first = subprocess.Popen([tool, "app", folder, str(last + 1)], stdout=subprocess.PIPE, text=True)
        try:
            word = read_line(first, 10)
            if word != "primary":
                raise AssertionError(f"the first start said {word!r} instead of holding the folder")
            second = subprocess.run([tool, "app", folder, "0"], capture_output=True, text=True, timeout=10)
            if second.returncode != 3 or second.stdout.strip() != "handed over":
                raise AssertionError(
                    f"the second start did not hand over (status {second.returncode}, "
                    f"{second.stdout.strip()!r}, {second.stderr.strip()!r})")
            word = read_line(first, 10)
            if word != "shown":
                raise AssertionError(f"the first start said {word!r} instead of showing itself")
            time.sleep(rng.uniform(0.0, 0.06))
        finally:
            if first.poll() is None:
                first.send_signal(signal.SIGKILL)
        first.wait()
        first.stdout.close()
        if first.returncode != -signal.SIGKILL:
            raise AssertionError(f"the first start ended by itself (status {first.returncode})")
        n = expect_found(tool, folder, last, last + 1)
        advanced += n != last
        last = n
    return last, advanced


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
    phase = "one saver"
    try:
        subprocess.run([tool, "init", folder], check=True, timeout=60)
        last = check(tool, folder)
        last, advanced, interrupted = one_saver(tool, folder, rng, kills, last)
        print(f"enc_crash_test: one saver: {kills} kills (seed {seed}); every check opened a whole "
              f"map; {advanced} kills found a newer map, {interrupted} interrupted a replace part-way")
        phase = "two savers"
        last, advanced, interrupted = two_savers(tool, folder, rng, kills, last)
        print(f"enc_crash_test: two savers at once: {kills} rounds, {2 * kills} kills; every check "
              f"opened a whole map; {advanced} rounds found a newer map, {interrupted} temporary "
              f"files left by interrupted replaces")
        phase = "two starts"
        left_before = len(temp_files(folder))
        last, advanced = app_starts(tool, folder, rng, kills, last)
        print(f"enc_crash_test: two starts on one folder: {kills} rounds; every second start "
              f"handed over and exited, every first start was killed mid-save; every check opened "
              f"a whole map; {advanced} rounds found a newer map; temporary files "
              f"{left_before} -> {len(temp_files(folder))} (a start removes the leftovers)")
        print(f"enc_crash_test: passed in {time.monotonic() - started:.1f} s; last map {last}")
        return 0
    except AssertionError as error:
        print(f"enc_crash_test: FAILED in the {phase} round (seed {seed}): {error}", file=sys.stderr)
        return 1
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
