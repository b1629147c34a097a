#!/usr/bin/env bash
# Builds everything and runs every test layer: C++ unit tests (with the real keychain), the
# no-keychain case, the cross-implementation check, UI unit tests, fuzz replays and the desktop
# end-to-end tests on the real binary under a virtual display.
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

run_layer ui-unit bash -c 'cd ui && npx vitest run'
run_layer host-unit scripts/with-desktop.sh bash -c 'cd build && ctest --output-on-failure --timeout 300 -j2'
run_layer no-keychain env -u DBUS_SESSION_BUS_ADDRESS -u DISPLAY KORVANE_EXPECT_NO_KEYCHAIN=1 \
  build/korvane_unit_tests --gtest_filter='SecretKeychainNoService.*'
if [ -x scripts/fuzz.sh ]; then
  run_layer fuzz env FUZZ_SECONDS="${FUZZ_SECONDS:-3}" scripts/fuzz.sh
fi
run_layer desktop-e2e scripts/with-desktop.sh bash -c 'cd e2e && node --test --test-concurrency=1 desktop/'

# One closing tally over every runner's own count.
passed=0
failed=0
add() { passed=$((passed + ${1:-0})); failed=$((failed + ${2:-0})); }
if [ -f "$log_dir/ui-unit.log" ]; then
  line=$(sed 's/\x1b\[[0-9;]*m//g' "$log_dir/ui-unit.log" | grep -E '^ +Tests ' | tail -1)
  add "$(echo "$line" | grep -oE '[0-9]+ passed' | grep -oE '[0-9]+')" "$(echo "$line" | grep -oE '[0-9]+ failed' | grep -oE '[0-9]+')"
fi
line=$(grep -E 'tests passed, [0-9]+ tests failed out of' "$log_dir/host-unit.log" | tail -1)
if [ -n "$line" ]; then
  total=$(echo "$line" | grep -oE 'out of [0-9]+' | grep -oE '[0-9]+')
  bad=$(echo "$line" | grep -oE '[0-9]+ tests failed' | grep -oE '[0-9]+')
  add $((total - bad)) "$bad"
else
  add 0 1
fi
line=$(grep -E '^\[  PASSED  \]' "$log_dir/no-keychain.log" | grep -oE '[0-9]+' | head -1)
add "${line:-0}" "$(grep -cE '^\[  FAILED  \] [A-Za-z]' "$log_dir/no-keychain.log")"
add "$(grep -E '^# pass ' "$log_dir/desktop-e2e.log" | grep -oE '[0-9]+' | tail -1)" \
  "$(grep -E '^# fail ' "$log_dir/desktop-e2e.log" | grep -oE '[0-9]+' | tail -1)"
[ "$failed" -gt 0 ] && status=1
rm -rf "$log_dir"
echo "total: $passed passed, $failed failed"
exit $status
