#!/usr/bin/env bash
# A vault of 1,000 credentials in the real window: the grid draws only the rows near the view,
# so what matters here is that the engine draws cards wherever the view goes: at the top, after
# the wheel, after the scroll bar is dragged to the end and to the middle, and after a search.
# Usage: large-vault.sh BUILD-DIR
# The screenshots are kept as BUILD-DIR/window-shots/large-*.png.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../xvfb-lib.sh"
use_build "$1"

name="Large vault window test"
shots=$build/window-shots
pin=5173
count=1000
# Spots in the 1280×800 window: a card's body (the wheel turns over it), the main area's
# scroll bar at its top and bottom, the search box; the grid's part of the window.
over_grid=(800 500) bar_top=(1275 88) bar_end=(1275 797) bar_middle=(1275 440) search=(550 40)
grid_area=960x700+300+95

items=$(node -e '
  const kinds = ["password", "apikey", "database"];
  const items = Array.from({ length: Number(process.argv[1]) }, (_, i) => ({
    id: `big-${i}`, type: kinds[i % 3], title: `Item ${i}`, value: `Str0ng&Value-${i}`,
    username: `user${i}`, website: `https://site${i}.example.com`, notes: i % 4 ? "" : `Notes ${i}`,
  }));
  process.stdout.write(JSON.stringify(items));' "$count")

# grid_shows NAME: shot NAME's grid part holds cards, not a bare background: their texts,
# icons and borders give it far more colours than an empty stretch has.
grid_shows() {
  cp "$WORK/$1.png" "$shots/large-$1.png"
  (($(convert "$WORK/$1-strip.png" -format '%k' info:) > 64))
}
# view_moved NAME BASELINE: the grid's part changed from BASELINE's, then settled.
view_moved() { wait_for "the view to move" 20 strip_differs "$wid" "$1" "$2" && strip_settled "$wid" "$1"; }
drag_bar() { xdotool mousemove --window "$wid" "$1" "$2" mousedown 1 mousemove --window "$wid" "$3" "$4" sleep 0.3 mouseup 1; }

lib_init
echo "$name on display $DISPLAY"
data=$WORK/profile
mkdir -p "$shots"

# --- The engine makes its store once; the vault goes in while the program is not running.
start_window create "$app"
close_window
store_put "$data" selvaris_canary "$(seal "$pin" "$(check_text)")"
store_put "$data" selvaris_encrypted_db "$(seal "$pin" "$items")"
store_put "$data" selvaris_recovery_enc "$(seal SELV-TEST-SEED-VLT0-0001 "$pin")"

start_window vault "$app"
strip_settled "$wid" locked
xdotool type --delay 80 "$pin"
if ! wait_for "the workspace" 30 strip_differs "$wid" unlocked locked; then
  fail "the PIN opens the vault of $count credentials"
  case_abort
  finish "$name"
fi
strip_settled "$wid" unlocked
strip_area=$grid_area
strip_settled "$wid" top
check "the first rows show cards" grid_shows top

xdotool mousemove --window "$wid" "${over_grid[@]}" click --repeat 15 --delay 40 5
if view_moved wheel top; then
  check "after the wheel, the rows in view show cards" grid_shows wheel
else
  fail "the wheel scrolls the grid"
fi

drag_bar "${bar_top[@]}" "${bar_end[@]}"
if view_moved end wheel; then
  check "with the scroll bar dragged to the end, the last rows show cards" grid_shows end
else
  fail "the scroll bar scrolls the grid to the end"
fi

drag_bar "${bar_end[@]}" "${bar_middle[@]}"
if view_moved middle end; then
  check "with the scroll bar dragged to the middle, the rows there show cards" grid_shows middle
else
  fail "the scroll bar scrolls the grid to the middle"
fi

xdotool mousemove --window "$wid" "${search[@]}" click 1
xdotool type --delay 40 "7"
if view_moved search middle; then
  check "after a search, the cards found show" grid_shows search
else
  fail "a search changes the grid"
fi
close_window

finish "$name"
