#!/bin/sh
# Builds the fuzz preset and runs every fuzz target for the given number of seconds, each on its
# own working corpus in build/fuzz (started from fuzz/corpus/<target>, kept between runs). Prints
# one line per target and exits non-zero when any target crashed, naming the crashing input.
#
#   tools/run_fuzzers.sh <seconds-per-target>
set -eu

usage="usage: $0 <seconds-per-target>"
[ $# -eq 1 ] || { echo "$usage" >&2; exit 2; }
seconds=$1
case "$seconds" in
  '' | *[!0-9]*) echo "$usage" >&2; exit 2 ;;
esac
[ "$seconds" -gt 0 ] || { echo "$usage" >&2; exit 2; }

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build=build/fuzz
mkdir -p "$build/logs"

# Apple's clang has no libFuzzer; Homebrew's llvm does. Its compiler uses its own C++ library's
# headers, so the link takes that library too, not the system's older one.
compilers=""
if [ "$(uname -s)" = Darwin ]; then
  llvm=$(brew --prefix llvm)
  compilers="-DCMAKE_C_COMPILER=$llvm/bin/clang -DCMAKE_CXX_COMPILER=$llvm/bin/clang++"
  compilers="$compilers -DCMAKE_EXE_LINKER_FLAGS=-Wl,-L,$llvm/lib/c++,-rpath,$llvm/lib/c++"
fi

build_log="$build/logs/build.log"
# shellcheck disable=SC2086 # the compiler options are meant to split into words
if ! { cmake --preset fuzz $compilers && cmake --build --preset fuzz; } >"$build_log" 2>&1; then
  tail -n 40 "$build_log" >&2
  echo "building the fuzz targets failed; the whole output is in $build_log" >&2
  exit 1
fi

failed=0
for seeds in fuzz/corpus/*/; do
  target=$(basename "$seeds")
  program="$build/fuzz/$target"
  [ -x "$program" ] || { echo "$target: no fuzz target built at $program" >&2; exit 1; }
  corpus="$build/corpus/$target"
  artifacts="$build/artifacts/$target"
  log="$build/logs/$target.log"
  mkdir -p "$corpus" "$artifacts"
  cp "$seeds"* "$corpus/"

  status=0
  "$program" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$artifacts/" "$corpus" >"$log" 2>&1 || status=$?

  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  [ -n "$executions" ] || executions="?"
  artifact=$(sed -n 's/.*Test unit written to //p' "$log" | tail -n 1)
  if [ "$status" -eq 0 ] && [ -z "$artifact" ]; then
    printf '%-24s executions %12s  crashes 0\n' "$target" "$executions"
  else
    failed=1
    printf '%-24s executions %12s  crashes 1  input %s  log %s\n' \
      "$target" "$executions" "${artifact:-none}" "$log"
    grep -m 3 -E 'invariant failed|ERROR: |SUMMARY: ' "$log" | sed 's/^/    /' || true
  fi
done
exit "$failed"
