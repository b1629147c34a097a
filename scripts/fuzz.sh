#!/usr/bin/env bash
# Builds the libFuzzer targets of the crypto layer with clang under ASan and UBSan (in build-fuzz,
# apart from the normal build), replays the committed seeds in fuzz/corpus/<target>/, then fuzzes
# each target for FUZZ_SECONDS seconds (default 5). Exits non-zero on any crash.
#
#   scripts/fuzz.sh                  all targets
#   FUZZ_SECONDS=60 scripts/fuzz.sh store base64
#
# New inputs found while fuzzing go to build-fuzz/corpus/<target>/, crashes to
# build-fuzz/artifacts/; the committed seeds are never written.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
out=${FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=${FUZZ_SECONDS:-5}
cxx=${FUZZ_CXX:-clang++}
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(store backup base64)
fi

sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=undefined"
cxxflags="-std=c++20 -g -O1 -fno-omit-frame-pointer $sanitizers -I$root"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

mkdir -p "$out/obj" "$out/artifacts"

# The crypto layer is pure (no GLib), so its sources build alone.
objects=()
for src in "$root"/host/crypto/*.cpp; do
  case "$src" in *_test.cpp | *_fuzz.cpp) continue ;; esac
  obj="$out/obj/$(basename "${src%.cpp}").o"
  if [ ! -f "$obj" ] || [ "$src" -nt "$obj" ] || [ -n "$(find "$root/host/crypto" -name '*.hpp' -newer "$obj")" ]; then
    $cxx $cxxflags -fsanitize=fuzzer-no-link -c "$src" -o "$obj"
  fi
  objects+=("$obj")
done
for target in "${targets[@]}"; do
  $cxx $cxxflags -fsanitize=fuzzer "$root/host/crypto/${target}_fuzz.cpp" "${objects[@]}" \
    -lcrypto -largon2 -o "$out/${target}_fuzz"
done

status=0
for target in "${targets[@]}"; do
  bin="$out/${target}_fuzz"
  seeds="$root/fuzz/corpus/$target"
  work="$out/corpus/$target"
  log="$out/$target.log"
  mkdir -p "$work"

  echo "== $target: replaying $(find "$seeds" -type f | wc -l) seeds"
  if ! "$bin" "$seeds"/* >"$log.replay" 2>&1; then
    echo "!! $target: a seed fails; see $log.replay"
    status=1
    continue
  fi

  echo "== $target: fuzzing for ${seconds}s"
  set +e
  "$bin" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$out/artifacts/$target-" \
    "$work" "$seeds" >"$log" 2>&1
  rc=$?
  set -e
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  echo "   $target: ${runs:-?} executions, exit $rc"
  if [ $rc -ne 0 ]; then
    echo "!! $target: crash; see $log and $out/artifacts/"
    status=1
  fi
done
exit $status
