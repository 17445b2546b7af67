#!/usr/bin/env bash
# Configures and builds the page and the executable into build/.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDIVIV_BUILD_PAGE=ON >/dev/null
cmake --build "$root/build" -j"$(nproc)"
