#!/usr/bin/env bash
# Builds everything and runs every test layer: the static checks (scripts/lint.sh, one item in the
# tally), the tally's own tests, C++ unit tests (with the real keychain), the no-keychain case,
# the cross-implementation check, UI unit tests, fuzz replays and the desktop end-to-end tests on
# the real binary under a virtual display. Ends with one tally of passed, failed and skipped tests
# (scripts/tally.mjs).
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/build.sh || { echo "build failed"; echo "0 passed, 1 failed"; exit 1; }
log_dir=$(mktemp -d)
status=0

run_layer() { # name, command...
  local name=$1
  shift
  echo "=== $name"
  if "$@" 2>&1 | tee "$log_dir/$name.log"; then :; else
    echo "=== $name FAILED"
    status=1
  fi
}

run_layer lint scripts/lint.sh
run_layer scripts-unit node --test scripts/
run_layer ui-unit bash -c "cd ui && npx vitest run --reporter=default --reporter=json --outputFile.json='$log_dir/ui-unit.json'"
run_layer host-unit scripts/with-desktop.sh bash -c 'cd build && ctest --output-on-failure --timeout 300 -j2'
run_layer no-keychain env -u DBUS_SESSION_BUS_ADDRESS -u DISPLAY KORVANE_EXPECT_NO_KEYCHAIN=1 \
  build/korvane_unit_tests --gtest_filter='SecretKeychainNoService.*'
if [ -x scripts/fuzz.sh ]; then
  run_layer fuzz env FUZZ_SECONDS="${FUZZ_SECONDS:-3}" scripts/fuzz.sh
fi
# A test that hangs fails on its own time-out; a layer that hangs as a whole is stopped well inside
# CI's limit, so the tally still names what did not finish.
run_layer desktop-e2e timeout --kill-after=30s 50m scripts/with-desktop.sh bash -c \
  'cd e2e && node --test --test-concurrency=1 --test-timeout=600000 desktop/'

# One closing tally over every runner's own count, naming the tests that did not run.
node scripts/tally.mjs "$log_dir" || status=1
rm -rf "$log_dir"
exit $status
