#!/bin/sh
# The tree's habits: clang-format's layout (.clang-format) over our C, C++ and Objective-C++
# sources, then clang-tidy's checks (.clang-tidy) over the C++ ones the dev build compiles, as it
# compiles them. Any difference or finding fails.
set -eu
cd "$(dirname "$0")/.."

# Ours: not what the builds generate, nor the macOS gate's stand-in SDK headers and the faults it
# exists to catch.
sources=$(find . \( -path ./build -o -path ./.git -o -path ./tests/macos_gate/sdk \
  -o -path ./tests/macos_gate/faults \) -prune -o \
  -type f \( -name '*.c' -o -name '*.cpp' -o -name '*.h' -o -name '*.mm' \) -print |
  sed 's|^\./||' | sort)

echo "clang-format: $(echo "$sources" | wc -l) files"
echo "$sources" | xargs clang-format --dry-run --Werror

# The compile commands, and the headers the build generates, come from the dev build.
database=build/dev/compile_commands.json
if [ ! -f "$database" ]; then
  cmake --preset dev
  cmake --build --preset dev
fi

# Only files with a compile command: the .mm files, the macOS-only .cpp files and the fuzz targets
# (their own preset) are not compiled here.
tidy_sources=$(echo "$sources" | grep '\.cpp$' | while read -r file; do
  if grep -qF "\"file\": \"$PWD/$file\"" "$database"; then echo "$file"; fi
done)
echo "clang-tidy: $(echo "$tidy_sources" | wc -l) files"
# The commands are GCC's: clang's warning about GCC-only flags (-Wno-restrict) is no finding.
# clang-tidy counts the warnings it hid, on standard error, even when quiet: those lines are left out.
status=0
log=$(mktemp)
echo "$tidy_sources" | xargs -P2 -n1 clang-tidy -p build/dev --quiet --warnings-as-errors='*' \
  --extra-arg=-Wno-unknown-warning-option >"$log" 2>&1 || status=$?
grep -v '^[0-9]* warnings\? \(and [0-9]* errors\? \)\?generated\.$' "$log" || true
rm -f "$log"
if [ "$status" -ne 0 ]; then
  echo "lint: clang-tidy found the above" >&2
  exit 1
fi
echo "lint: clean"
