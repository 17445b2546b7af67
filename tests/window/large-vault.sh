#!/usr/bin/env bash
# A vault of 1,000 credentials of mixed kinds in the real window: database cards are about
# twice as tall as logins that hold only a value, and come first and again in the middle. The
# grid draws only the rows near the view, so what matters here is that the engine shows cards
# over the whole grid wherever the view goes: at the top, after the wheel, with the scroll bar
# dragged to 80 %, to the end and to the middle, and after a search. Then the one API-key card,
# far down the list and drawn for the first time when scrolled to, is brought to the top of the
# view: it stays at the top across resizes that change the columns and into the narrow layout,
# and its copy, reveal, edit and delete buttons work. In between, the keyboard: from the search
# box with the view a third of the way down, Tab enters the grid at its first card, as a grid
# built whole does, and as many Shift+Tab lead back to the search box; the editor opened from
# the add button gives the focus back to it when Escape closes it.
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
# The marker card's buttons, across and down from the card's top when it is first in its row:
# value copy, reveal, edit, delete; the editor's title field, the confirmation's delete button.
marker_copy=(726 105) marker_reveal=(698 105) marker_edit=(703 29) marker_delete=(735 29)
editor_title=(640 282) confirm_delete=(730 496)
# The grid's part of the window below the sticky header, and where the grid begins at the top.
grid_left=300 grid_width=960 header_bottom=85 top_grid=165 window_bottom=795
# A spot of the main area's own background, left of the cards.
background_at=305,400
# How much of the grid's part must show cards: cards cross 0.9 to 0.96 of the lines of a
# covered grid (the row gaps are bare), of a half-blank one about 0.45.
least_share=0.85
grid_area=${grid_width}x$((window_bottom - header_bottom))+$grid_left+$header_bottom

# The API-key card, the only purple one: the first of its row in every layout below.
marker=960
items=$(node -e '
  const tall = (i) => i < 60 || (i >= 480 && i < 540);
  const marker = Number(process.argv[2]);
  const items = Array.from({ length: Number(process.argv[1]) }, (_, i) => ({
    id: `mix-${i}`, title: `Mixed ${i}`, value: `Str0ng&Value-${i}`,
    ...(tall(i) ? { type: "database", dbHost: `db-${i}.internal`, dbPort: 5432, dbName: `db_${i}`, dbUser: "svc" }
      : { type: i === marker ? "apikey" : "password" }),
  }));
  process.stdout.write(JSON.stringify(items));' "$count" "$marker")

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

# The marker card's purple (its accent bar and its icon) in window $wid, in the grid's part of a
# window WIDTH px wide: marker_span WIDTH prints the first and last line that show it, or
# nothing when it is out of view. Wide layouts keep the sidebar (with its purple logo) at the
# left; the narrow one has no sidebar beside the grid and a taller header.
header_of() { if (($1 > 768)); then echo "$header_bottom"; else echo 134; fi; }
marker_span() {
  local left=$grid_left right=$(($1 - 20)) top
  (($1 > 768)) || left=0
  top=$(header_of "$1")
  import -window "$wid" "$WORK/marker.png" 2>/dev/null || return 0
  convert "$WORK/marker.png" -crop "$((right - left))x$((window_bottom - top))+$left+$top" +repage \
    -fuzz 15% -fill '#ff00ff' -opaque '#a855f7' -fill black +opaque '#ff00ff' -fill white -opaque '#ff00ff' -colorspace gray \
    -scale "1x$((window_bottom - top))!" -threshold 0.25% txt:- | awk -v top="$top" '
      /white|#FFFFFF/ { split($1, at, "[,:]"); y = at[2] + top; if (first == "") first = y; last = y }
      END { if (first != "") print first, last }'
}
# marker_to_top: from the list's end, turns the wheel until the marker card is the first card
# in view: its top at most a few pixels below the header's bottom while most of it shows. Its
# height is read while it shows whole; marker_height holds it.
marker_to_top() {
  local span first last tries=120
  while ((tries-- > 0)); do
    span=$(marker_span 1280)
    if [[ -z "$span" ]]; then
      # Less than a view at a time, so the card cannot be passed by unseen.
      wheel 4 4
      continue
    fi
    read -r first last <<<"$span"
    if ((first > header_bottom + 2 && last < window_bottom - 2)); then marker_height=$((last - first)); fi
    if [[ -z "${marker_height:-}" ]]; then
      wheel 4
      continue
    fi
    ((last - marker_height <= header_bottom + 8 && last - header_bottom >= 60)) && return 0
    if ((last - header_bottom < 60)); then wheel 4; else wheel 5; fi
  done
  return 1
}
# wheel BUTTON [TURNS]: turns of the wheel over the grid (4 up, 5 down; one unless said), and
# waits for the view to settle.
wheel() {
  xdotool mousemove --window "$wid" "${over_grid[@]}" click --repeat "${2:-1}" --delay 40 "$1"
  local strip_area=$grid_area
  strip_settled "$wid" wheeled
}
# resize_to WIDTH: makes window $wid WIDTH px wide and waits until its page has settled.
resize_to() {
  xdotool windowsize "$wid" "$1" 800
  wait_for "the window to be $1 px wide" 10 window_width_is "$1"
  local strip_area=$1x$((window_bottom - 10))+0+10
  strip_settled "$wid" "resized-$1"
}
window_width_is() { [[ $(xwininfo -id "$wid" | awk '/Width:/ {print $2}') == "$1" ]]; }
# marker_near_top WIDTH: the marker card shows, and no lower than the second row: its top is
# within one card's height and gap of the header's bottom.
marker_near_top() {
  local span first last header
  span=$(marker_span "$1")
  header=$(header_of "$1")
  cp "$WORK/marker.png" "$shots/large-resized-$1.png"
  [[ -n "$span" ]] || return 1
  read -r first last <<<"$span"
  echo "        the marker card shows from line $first to $last below a header ending at $header"
  ((first <= header + marker_height + 30))
}

# The marker card's buttons, from its top at the left of a 1280 px window: copy, reveal, edit
# and delete act on it. The stored list tells what the editor and the deletion did.
card_actions() {
  local span first top id="mix-$marker" value="Str0ng&Value-$marker"
  span=$(marker_span 1280)
  read -r first _ <<<"$span"
  if [[ -z "$span" ]] || ((first <= header_bottom)); then
    fail "the API-key card shows whole, so its buttons can be clicked"
    return 0
  fi
  # The card's rounded corner hides the first lines of its accent bar.
  top=$((first - 5))
  click "${marker_copy[0]}" $((top + marker_copy[1]))
  check "the value copy of a card first drawn there copies its value" wait_for "the copy" 10 clipboard_holds "$value"
  local strip_area=300x24+331+$((top + 93)) strip_min_change=200
  strip_settled "$wid" masked
  click "${marker_reveal[0]}" $((top + marker_reveal[1]))
  check "its reveal button shows the value" wait_for "the value shown" 10 strip_differs "$wid" revealed masked
  cp "$WORK/revealed.png" "$shots/large-revealed.png"
  strip_area=1280x800+0+0 strip_min_change=19200
  strip_settled "$wid" before-edit
  click "${marker_edit[0]}" $((top + marker_edit[1]))
  wait_for "the editor" 10 strip_differs "$wid" editor before-edit || true
  strip_settled "$wid" editor
  cp "$WORK/editor.png" "$shots/large-editor.png"
  click "${editor_title[@]}"
  xdotool key ctrl+a
  xdotool type --delay 40 "Renamed $marker"
  xdotool key Return
  check "its edit button opens the editor on it, and the edit is stored" wait_for "the stored edit" 20 stored_title "$id" "Renamed $marker"
  strip_settled "$wid" before-delete
  click "${marker_delete[0]}" $((top + marker_delete[1]))
  wait_for "the confirmation" 10 strip_differs "$wid" confirm before-delete || true
  cp "$WORK/confirm.png" "$shots/large-confirm.png"
  click "${confirm_delete[@]}"
  check "its delete button removes it from the stored list" wait_for "the stored deletion" 20 stored_without "$id" $((count - 1))
  check "and from the grid" wait_for "the card to go" 10 marker_gone
}
# stored_title ID TITLE: the stored list, opened under the PIN, gives the item ID this title.
stored_title() {
  stored_list | node -e 'const [, id, title] = process.argv, items = JSON.parse(require("fs").readFileSync(0, "utf8"));
    process.exit(items.some((item) => item.id === id && item.title === title) ? 0 : 1)' "$1" "$2"
}
# stored_without ID COUNT: the stored list holds COUNT items, none of them ID.
stored_without() {
  stored_list | node -e 'const [, id, count] = process.argv, items = JSON.parse(require("fs").readFileSync(0, "utf8"));
    process.exit(items.length === Number(count) && !items.some((item) => item.id === id) ? 0 : 1)' "$1" "$2"
}
stored_list() { stored_text "$data" selvaris_encrypted_db | node "$here/open-envelope.mjs" "$pin"; }
marker_gone() { not marker_shows; }

# keys KEY...: real key presses, one after the other, to the focused window.
keys() { xdotool key --delay 60 "$@"; }
# marker_found: the search box takes "960", typed now: the marker card, the only one found, shows.
marker_found() {
  keys 9 6 0
  wait_for "the card found" 10 marker_shows || return 1
  cp "$WORK/marker.png" "$shots/large-found.png"
}
marker_shows() { [[ -n "$(marker_span 1280)" ]]; }
# The first card, a database card, holds seven controls: edit, delete, the copies of its host,
# schema and user, reveal, and the copy of its value.
first_value="Str0ng&Value-0"
# keyboard_walk: the search box focused with the view far from the top; Tab to the first card's
# value copy and Return copy its value; as many Shift+Tab give the search box back.
keyboard_walk() {
  click "${search[@]}"
  keys Tab Tab Tab Tab Tab Tab Tab Tab Tab Return
  check "Tab from the header enters the grid at its first card, and walks it in order" \
    wait_for "the copy" 10 clipboard_holds "$first_value"
  keys shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab
  check "as many Shift+Tab lead back to the search box" marker_found
  keys ctrl+a BackSpace
}
# editor_focus_back: the editor opened by Return on the add button, its title field clicked,
# then Escape: the focus is on the add button again, two Shift+Tab from the search box.
editor_focus_back() {
  local strip_area=1280x800+0+0 strip_min_change=19200
  strip_settled "$wid" before-add
  keys Tab Tab Return
  if ! wait_for "the editor" 10 strip_differs "$wid" add-editor before-add; then
    fail "Return on the add button opens the editor"
    return 0
  fi
  strip_settled "$wid" add-editor
  click "${editor_title[@]}"
  keys Escape
  wait_for "the editor to close" 10 not strip_differs "$wid" add-closed before-add || true
  keys shift+Tab shift+Tab
  check "Escape gives the focus back to the add button that opened the editor" marker_found
  keys ctrl+a BackSpace
}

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

xdotool key ctrl+a BackSpace
view_moved cleared search || fail "clearing the search shows the whole list"

# --- The keyboard, with the view a third of the way down.
drag_bar "$bar_top" "$(bar_at 0.3)"
if view_moved third cleared; then
  keyboard_walk
  editor_focus_back
else
  fail "the scroll bar scrolls the grid a third of the way down"
fi

# --- The marker card, drawn for the first time when scrolled to, brought to the top of the view.
drag_bar "$bar_top" "$bar_bottom"
if marker_to_top; then
  pass "the API-key card is scrolled to the top of the view"
  # Two columns, one, four, the narrow layout (the page scrolls), and back to two.
  for width in 900 1800 600 1280; do
    resize_to "$width"
    check "after a resize to $width px the card first in view is in the top row or the next" marker_near_top "$width"
  done
  card_actions
else
  fail "the API-key card is scrolled to the top of the view"
fi
close_window

finish "$name"
