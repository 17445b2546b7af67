#!/usr/bin/env bash
# Runs every test layer; stops at the first failing one.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
step() { printf '\n==> %s\n' "$*"; }

step "Setting up"
bash "$root/scripts/setup.sh"

step "Page: type check, import layers and unit/flow tests"
(cd "$root/frontend" && npx tsc --noEmit && node scripts/check-imports.mjs && npx vitest run)

step "Build: page, resource bundle, executable"
bash "$root/scripts/build.sh"

step "Page in Chromium"
(cd "$root/frontend" && npm run --silent e2e)

step "Host: units, sanitizers, real window"
bash "$root/scripts/test-host.sh"

printf '\nAll tests passed.\n'
