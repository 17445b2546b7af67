#!/usr/bin/env bash
# Sets up a fresh machine if needed, builds, and opens the app.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
exec "$root/build/selvaris-diviv"
