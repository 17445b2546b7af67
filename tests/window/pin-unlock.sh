#!/usr/bin/env bash
# The PIN in the real window: a first run typed with the keyboard, a restart on the same data
# folder, and an unlock with the same PIN. Usage: pin-unlock.sh BUILD-DIR
# The last screenshot is kept as BUILD-DIR/window-shots/pin-unlocked.png.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../xvfb-lib.sh"
use_build "$1"

shots=$build/window-shots
pin=4711

lib_init
echo "PIN window test on display $DISPLAY"
data=$WORK/profile
mkdir -p "$shots"

# --- First run: the PIN twice; the three records land in the store.
start_window first-run "$app"
if first_run_pin "$pin" && wait_for "the recovery record" 30 stored_text "$data" selvaris_recovery_enc; then
  pass "first run wrote the recovery record"
  check "the canary opens with the PIN typed" opens "$data" selvaris_canary "$pin" SELVARIS_DIVIV_OK
  check "the list opens with the PIN typed, empty" opens "$data" selvaris_encrypted_db "$pin" "[]"
else
  fail "first run wrote the recovery record"
fi
close_window

# --- Restart on the same data: a wrong PIN changes nothing, the right one opens the workspace.
start_window unlock "$app"
strip_settled "$wid" locked
xdotool type --delay 80 0000
check "a wrong PIN is refused with its notice" wait_for "the wrong PIN's notice" 20 notice_shown error
check "a wrong PIN leaves the unlock screen" not strip_differs "$wid" wrong locked
xdotool type --delay 80 "$pin"
check "the right PIN opens the workspace" wait_for "the workspace" 15 strip_differs "$wid" unlocked locked
cp "$WORK/unlocked.png" "$shots/pin-unlocked.png" 2>/dev/null || true
check "the canary still opens with the PIN" opens "$data" selvaris_canary "$pin" SELVARIS_DIVIV_OK
close_window

finish "PIN window test"
