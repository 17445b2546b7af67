#!/usr/bin/env bash
# A vault of 1,000 credentials of mixed kinds in the real window: database cards are about
# twice as tall as logins that hold only a value, and come first and again in the middle. The
# grid draws only the rows near the view, so what matters here is that the engine shows cards
# over the whole grid wherever the view goes: at the top, after the wheel, with the scroll bar
# dragged to 80 %, to the end and to the middle, and after a search.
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
# scroll bar (its thumb is drawn in column bar_x) from its top to its bottom, the search box.
over_grid=(800 500) bar_x=1270 bar_top=88 bar_bottom=797 search=(550 40)
# The grid's part of the window below the sticky header, and where the grid begins at the top.
grid_left=300 grid_width=960 header_bottom=85 top_grid=165 window_bottom=795
# A spot of the main area's own background, left of the cards.
background_at=305,400
# How much of the grid's part must show cards: cards cross 0.9 to 0.96 of the lines of a
# covered grid (the row gaps are bare), of a half-blank one about 0.45.
least_share=0.85
grid_area=${grid_width}x$((window_bottom - header_bottom))+$grid_left+$header_bottom

items=$(node -e '
  const tall = (i) => i < 60 || (i >= 480 && i < 540);
  const items = Array.from({ length: Number(process.argv[1]) }, (_, i) => ({
    id: `mix-${i}`, title: `Mixed ${i}`, value: `Str0ng&Value-${i}`,
    ...(tall(i) ? { type: "database", dbHost: `db-${i}.internal`, dbPort: 5432, dbName: `db_${i}`, dbUser: "svc" } : { type: "password" }),
  }));
  process.stdout.write(JSON.stringify(items));' "$count")

# card_share NAME TOP: the share of the lines of shot NAME's grid part, from TOP down, that
# cross a card: a line of the main area's bare background crosses none. (Not the share of
# pixels: a card's inner boxes have the background's colour.)
card_share() {
  local shot=$WORK/$1.png background height=$((window_bottom - $2))
  background=$(convert "$shot" -format "%[pixel:p{$background_at}]" info:)
  convert "$shot" -crop "${grid_width}x$height+$grid_left+$2" +repage \
    -fuzz 1% -fill black -opaque "$background" -fill white +opaque black -colorspace gray \
    -scale "1x$height!" -threshold 2% -format '%[fx:mean]' info:
}
# grid_shows NAME [TOP]: shot NAME (kept) shows cards over the grid's part of the window.
grid_shows() {
  cp "$WORK/$1.png" "$shots/large-$1.png"
  local share
  share=$(card_share "$1" "${2:-$header_bottom}")
  echo "        cards cover $share of the grid's part in $1"
  awk -v share="$share" -v least="$least_share" 'BEGIN { exit !(share >= least) }'
}
# list_end_shows NAME: in shot NAME the last row ends above the window's bottom, with the main
# area's bare margin below it: the end of the list is in view.
list_end_shows() {
  awk -v share="$(card_share "$1" $((window_bottom - 10)))" 'BEGIN { exit !(share == 0) }'
}
# view_moved NAME BASELINE: the grid's part changed from BASELINE's, then settled.
view_moved() { wait_for "the view to move" 20 strip_differs "$wid" "$1" "$2" && strip_settled "$wid" "$1"; }
# thumb_y: the middle of the scroll bar's thumb, read from a fresh shot; empty when not seen.
thumb_y() {
  import -window "$wid" "$WORK/thumb.png" 2>/dev/null || return 0
  convert "$WORK/thumb.png" -crop "1x$((bar_bottom - header_bottom + 4))+$bar_x+$((header_bottom - 4))" +repage \
    -colorspace gray -threshold 70% txt:- | awk -v top=$((header_bottom - 4)) '
      /black|#000000/ { split($1, at, "[,:]"); y = at[2] + top; if (first == "") first = y; last = y }
      END { if (first != "") print int((first + last) / 2) }'
}
# drag_bar FROM-Y TO-Y: drags the scroll bar's thumb, found near FROM-Y, to TO-Y.
drag_bar() {
  local from
  from=$(thumb_y)
  xdotool mousemove --window "$wid" "$bar_x" "${from:-$1}" mousedown 1 mousemove --window "$wid" "$bar_x" "$2" sleep 0.3 mouseup 1
}
# bar_at SHARE: the spot of the scroll bar's track that far down.
bar_at() { awk -v s="$1" -v a="$bar_top" -v b="$bar_bottom" 'BEGIN { print int(a + s * (b - a)) }'; }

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
check "the first rows show cards" grid_shows top "$top_grid"

xdotool mousemove --window "$wid" "${over_grid[@]}" click --repeat 15 --delay 40 5
if view_moved wheel top; then
  check "after the wheel, the rows in view show cards" grid_shows wheel
else
  fail "the wheel scrolls the grid"
fi

baseline=wheel
for where in 80 end middle; do
  case $where in
    80) from=$bar_top to=$(bar_at 0.8) ;;
    end) from=$(bar_at 0.8) to=$bar_bottom ;;
    middle) from=$bar_bottom to=$(bar_at 0.5) ;;
  esac
  drag_bar "$from" "$to"
  if view_moved "$where" "$baseline"; then
    check "with the scroll bar dragged to $where, the rows there show cards" grid_shows "$where"
    [[ $where == end ]] && check "with the scroll bar dragged to the end, the last row shows" list_end_shows end
  else
    fail "the scroll bar scrolls the grid to $where"
  fi
  baseline=$where
done

xdotool mousemove --window "$wid" "${search[@]}" click 1
xdotool type --delay 40 "7"
if view_moved search middle; then
  check "after a search, the cards found show" grid_shows search
else
  fail "a search changes the grid"
fi
close_window

finish "$name"
