#!/usr/bin/env bash
# Host tests: units in build/, the same units under AddressSanitizer and
# UndefinedBehaviorSanitizer in build-asan/, then the real window under Xvfb.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs=$(nproc)
step() { printf '\n==> %s\n' "$*"; }

step "Host: build and unit tests"
bash "$root/scripts/build.sh"
ctest --test-dir "$root/build" --output-on-failure -j"$jobs"

step "Host: unit tests under AddressSanitizer and UndefinedBehaviorSanitizer"
# Reuses the page that the first build made.
cmake -S "$root" -B "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DDIVIV_SANITIZE=ON \
  -DDIVIV_BUILD_PAGE=OFF >/dev/null
cmake --build "$root/build-asan" -j"$jobs" --target host_units
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$root/build-asan" --output-on-failure -j"$jobs"

step "Host: the real window under Xvfb"
bash "$root/tests/xvfb-lib-test.sh"
bash "$root/tests/window-tests.sh" "$root/build"
bash "$root/tests/window/pin-unlock.sh" "$root/build"
bash "$root/tests/window/export-and-links.sh" "$root/build"
bash "$root/tests/window/import-file.sh" "$root/build"
bash "$root/tests/window/safeguards.sh" "$root/build"
bash "$root/tests/window/large-vault.sh" "$root/build"
bash "$root/tests/window/damaged-store.sh" "$root/build"
