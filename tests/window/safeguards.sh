#!/usr/bin/env bash
# What the vault guards in the real window, with a stand-in clipboard manager keeping whatever
# it is handed: the emergency key's copy reaches the clipboard; a card's copy is emptied from it
# 30 seconds later, with the notice, and when the program ends first; a file dragged from
# another window onto the unlock screen or the workspace is refused and changes nothing, while
# the import drop zone takes it; and a second launch on the same store brings the running
# window forward and ends, also without a shared session bus. Usage: safeguards.sh BUILD-DIR
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../xvfb-lib.sh"
use_build "$1"

name="Safeguards window test"
pin=2468
secret=Dr0pped-Secret-77
items='[{"id":"ov-web","type":"password","title":"Correo Personal","website":"https://example.org/login","username":"ana@example.org","value":"'$secret'"}]'
# Spots in the 1280×800 window: the emergency-key dialog's copy and confirm buttons, the sidebar's
# import button, the import drop zone, the first card's value copy button; where drops are let
# go: the unlock card's title and the workspace's empty grid.
key_copy=(640 463) key_ok=(640 545) import_button=(36 756) zone=(640 390) card_copy=(726 363)
unlock_spot=(640 250) workspace_spot=(900 600)

# drag_to X Y: drags the drag source's file onto the window's point X,Y, as a hand would, and
# lets go once the page has answered the drag there. Sets DRAG="ANSWER/END": the page's answer
# at the point ("none", or the action it offered) and how the source saw the drag end, "dropped"
# or "refused"; a part the source never reported is "-". The source has one position in flight
# at a time, but may take the pointer's moves late on a busy machine, and the engine may answer
# before the page has: so the pointer moves by one pixel at the point until, of four answers or
# more since it came there, the last three agree; that is the page's answer at the point.
reported() { grep -cEx "$1" "$drags" || true; } # reported PATTERN: the source's lines so far
drag_to() {
  local x y i seen answer=- end=- last
  read -r x y < <(xwininfo -id "$wid" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} END {print x + '"$1"', y + '"$2"'}')
  local ends
  ends=$(reported 'dropped|refused')
  xdotool mousemove 100 100 && sleep 0.2 && xdotool mousedown 1 && sleep 0.2
  for i in $(seq 1 29); do
    xdotool mousemove $((100 + i * (x - 100) / 30)) $((100 + i * (y - 100) / 30))
    sleep 0.03
  done
  seen=$(reported 'answer:.*')
  for i in $(seq 0 199); do
    xdotool mousemove $((x + i % 2)) "$y"
    sleep 0.1
    (($(reported 'answer:.*') - seen >= 4)) || continue
    last=$(grep -x 'answer:.*' "$drags" | tail -3 | cut -d: -f2 | sort -u)
    [[ $last == *$'\n'* ]] || { answer=$last; break; }
  done
  xdotool mouseup 1
  ended() { (($(reported 'dropped|refused') > ends)); }
  wait_for "the drag to end" 20 ended && end=$(grep -Ex 'dropped|refused' "$drags" | tail -1)
  DRAG="$answer/$end"
}
start_drag_source() {
  "$TOOLS/drag-source" "$WORK/drop.csv" >>"$drags" 2>"$WORK/drag-source.err" &
  source_pid=$!
  wait_for "the drag source" 20 find_window "Drag source"
  cover=$(find_window "Drag source")
}
stop_drag_source() { kill "$source_pid" 2>/dev/null && wait "$source_pid" 2>/dev/null || true; }

lib_init
echo "$name on display $DISPLAY"
data=$WORK/profile
drags=$WORK/drags # the drag source's lines, which drag_to reads
: >"$drags"
printf 'title,website,username,password\nDropped,https://example.org,ana,pw-from-file\n' >"$WORK/drop.csv"
"$TOOLS/clipboard-keeper" >"$WORK/keeper.out" 2>"$WORK/keeper.err" &
keeper_pid=$!
wait_for "the clipboard keeper" 20 grep -qx ready "$WORK/keeper.out"

# --- A first run: drops on the unlock screen and the workspace are refused, the drop zone takes
# one, and the emergency key's copy reaches the clipboard.
start_window first-run "$app"
start_drag_source
strip_settled "$wid" first
drag_to "${unlock_spot[@]}"
check "a file dropped on the unlock screen is refused (got $DRAG)" test "$DRAG" = none/refused
check "the unlock screen stays" not strip_differs "$wid" after-unlock-drop first
xdotool windowfocus --sync "$wid"
if first_run_pin "$pin" && wait_for "the recovery record" 30 stored_text "$data" selvaris_recovery_enc; then
  pass "typing after the drop still reaches the keypad: the first run completes"
  key_copied() {
    local key
    key=$("$TOOLS/clipboard-text") && [[ "$key" == SELV-* ]] && opens "$data" selvaris_recovery_enc "$key" "$pin"
  }
  click "${key_copy[@]}"
  check "the emergency key's copy puts the key that opens the vault on the clipboard" \
    wait_for "the key on the clipboard" 10 key_copied
  key=$("$TOOLS/clipboard-text" 2>/dev/null || true)
  click "${key_ok[@]}"
  if wait_for "the workspace" 15 strip_differs "$wid" workspace first; then
    strip_settled "$wid" workspace
    drag_to "${workspace_spot[@]}"
    check "a file dropped on the workspace is refused (got $DRAG)" test "$DRAG" = none/refused
    check "the workspace stays" not strip_differs "$wid" after-workspace-drop workspace
    click "${import_button[@]}"
    if wait_for "the import dialog" 10 strip_differs "$wid" import workspace; then
      drag_to "${zone[@]}"
      check "a file dropped on the import drop zone is taken (got $DRAG)" test "$DRAG" = copy/dropped
    else
      fail "the import dialog opens"
    fi
  else
    fail "the emergency key's confirmation opens the workspace"
  fi
else
  fail "typing after the drop still reaches the keypad: the first run completes"
fi
close_window
check "the emergency key does not outlive the program on the clipboard" not clipboard_holds "$key"
check "no file was opened in the page's place" not grep -q 'file://' "$CASE_DIR/app.err"
stop_drag_source

# --- A card's copy, emptied 30 s later and again when the program ends before that. Meanwhile
# a second launch on the same store brings the window forward over another one.
store_put "$data" selvaris_encrypted_db "$(seal "$pin" "$items")"
start_window vault "$app"
strip_settled "$wid" locked
xdotool type --delay 80 "$pin"
if ! wait_for "the workspace" 15 strip_differs "$wid" unlocked locked; then
  fail "the PIN opens the vault with its card"
  case_abort
  finish "$name"
fi
start_drag_source
check "another window lies over the vault's" stacked_above "$cover" "$wid"
clicked=$(date +%s%N)
click "${card_copy[@]}"
check "a card's copy puts its value on the clipboard" wait_for "the copy" 10 clipboard_holds "$secret"

vault_case=("$CASE_DIR" "$CASE_PID" "$APP_PID" "$CASE_SID")
back_to_vault() { CASE_DIR=${vault_case[0]} CASE_PID=${vault_case[1]} APP_PID=${vault_case[2]} CASE_SID=${vault_case[3]}; }
# second_launch NAME COMMAND...: runs a launch in the vault's session; true when it ended in time.
second_launch() {
  local launch=$1
  shift
  case_join "$launch" "$@"
  if wait_for "the $launch launch to end" 20 not kill -0 "$APP_PID"; then
    case_wait
    return 0
  fi
  case_abort
  return 1
}
if second_launch second "$app"; then
  check "a second launch exits 0 (got $CASE_STATUS)" test "$CASE_STATUS" = 0
  check "a second launch writes nothing" test ! -s "$CASE_DIR/app.err"
else
  fail "a second launch ends within seconds"
fi
back_to_vault
check "a second launch opens no second window" test "$(titled_windows "$title" | wc -l)" = 1
check "a second launch brings the running window forward" wait_for "the window to come forward" 10 stacked_above "$wid" "$cover"
if second_launch nobus env DBUS_SESSION_BUS_ADDRESS="unix:path=$WORK/no-bus" "$app"; then
  check "a launch without the session bus exits 0 (got $CASE_STATUS)" test "$CASE_STATUS" = 0
  check "a launch without the session bus says the vault is already open" grep -q '^ERR | The vault is already open' "$CASE_DIR/app.err"
else
  fail "a launch without the session bus ends within seconds"
fi
back_to_vault
check "a launch without the session bus opens no second window" test "$(titled_windows "$title" | wc -l)" = 1

watch_notices info
if wait_for "the clearing" 45 not clipboard_holds "$secret"; then
  # The clearing starts when the copy completes, after the click; seen at once or later.
  cleared=$((($(date +%s%N) - clicked) / 1000000))
  check "the clipboard is emptied 30 s after the copy (seen after ${cleared} ms)" test "$cleared" -ge 29000
  check "the clearing's notice shows" wait_for "the notice" 10 test -s "$WORK/notices-info"
else
  fail "the clipboard is emptied 30 s after the copy"
fi
stop_watching
click "${card_copy[@]}"
check "a copy after the clearing reaches the clipboard" wait_for "the copy" 10 clipboard_holds "$secret"
close_window
check "a value copied just before closing does not outlive the program" not clipboard_holds "$secret"
check "the clipboard manager was handed the empty text" test "$(tail -1 "$WORK/keeper.out")" = "kept:"
check "no file was opened in the page's place" not grep -q 'file://' "$CASE_DIR/app.err"
stop_drag_source
kill "$keeper_pid" 2>/dev/null || true
finish "$name"
