#!/usr/bin/env bash
# Static checks: ESLint (with the UI's layer rules) and the TypeScript typecheck over ui/,
# clang-format over every C++ source, and clang-tidy over the portable C++ folders (it reads
# build/compile_commands.json, so the build must be configured). Prints each step's verdict and
# fails when any step fails.
#
#   scripts/lint.sh                      every step
#   scripts/lint.sh eslint typecheck     only the steps named (eslint, typecheck, clang-format, clang-tidy)
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

chosen=("$@")
for name in "${chosen[@]}"; do
  case $name in
    eslint | typecheck | clang-format | clang-tidy) ;;
    *) echo "unknown step: $name (eslint, typecheck, clang-format, clang-tidy)"; exit 2 ;;
  esac
done
wanted() {
  [ "${#chosen[@]}" -eq 0 ] && return 0
  local name
  for name in "${chosen[@]}"; do [ "$name" = "$1" ] && return 0; done
  return 1
}

failed=()
step() { # name, command...
  local name=$1
  shift
  wanted "$name" || return 0
  echo "--- $name"
  local started=$SECONDS
  if "$@"; then
    echo "--- $name: ok ($((SECONDS - started)) s)"
  else
    echo "--- $name: FAILED ($((SECONDS - started)) s)"
    failed+=("$name")
  fi
}

step eslint bash -c 'cd ui && npx --no-install eslint --max-warnings 0 .'
step typecheck bash -c 'cd ui && npx --no-install tsc --noEmit -p .'

mapfile -t cpp_files < <(find host cloud tools bench fuzz -type f \( -name '*.cpp' -o -name '*.hpp' -o -name '*.h' \) \
  -not -path '*/corpus/*' 2>/dev/null | sort)
step clang-format clang-format --dry-run --Werror "${cpp_files[@]}"

# The folders without GTK or WebKit headers (host/shell without its linux/ backend, which holds
# the portable plug-ins): a translation unit there takes seconds, not tens of seconds, which keeps
# this step within a few minutes on two cores.
tidy_paths='host/(core|crypto|enc|commands)/.*|host/shell/[^/]+|cloud/.*'
tidy() {
  if [ ! -f build/compile_commands.json ]; then
    echo "build/compile_commands.json is missing: configure the build first (scripts/build.sh)."
    return 1
  fi
  local root
  root=$(pwd)
  mapfile -t tidy_files < <(grep -oE "\"file\": *\"[^\"]*\"" build/compile_commands.json | sed -E 's/"file": *"(.*)"/\1/' |
    grep -E "^$root/($tidy_paths)\.cpp$" | sort -u)
  [ "${#tidy_files[@]}" -gt 0 ] || { echo "no C++ sources found for clang-tidy in build/compile_commands.json"; return 1; }
  run-clang-tidy -p build -j "$(nproc)" -quiet "${tidy_files[@]/%/\$}" 2>&1 |
    sed 's/\x1b\[[0-9;]*m//g' | grep -vE '^(clang-tidy|Running clang-tidy|[0-9]+ warnings? (generated|treated as errors?)\.|Suppressed [0-9]+ warnings|Use -header-filter)'
  return "${PIPESTATUS[0]}"
}
step clang-tidy tidy

if [ "${#failed[@]}" -gt 0 ]; then
  echo "lint: FAILED (${failed[*]})"
  exit 1
fi
echo "lint: ok"
