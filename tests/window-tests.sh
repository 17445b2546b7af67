#!/usr/bin/env bash
# The real window under Xvfb. Usage: window-tests.sh BUILD-DIR
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/xvfb-lib.sh"
use_build "$1"

probe=$TOOLS/bridge-probe
window_painted() { local id; id=$(find_window "$title") && painted "$id"; }

signal_notice=$'\nCtrl+C detected. Shutting down...'

stored_theme_hex() { stored_hex "$1" selvaris_theme; }

lib_init
echo "Window tests on display $DISPLAY"

# --- The window, its page, its storage, and closing by the close button.
data=$WORK/profile
case_start window "$data" "$app"
if wait_for "the window" 30 find_window "$title"; then
  wid=$(find_window "$title")
  pass "window titled \"$title\""
  geometry=$(xwininfo -id "$wid" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
  check "window is 1280x800 (got $geometry)" test "$geometry" = 1280x800
  origin=$(xwininfo -id "$wid" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} END {print x "," y}')
  check "window centred on the 1920x1080 screen (at $origin)" test "$origin" = 320,140
  check "page painted (not one flat colour)" wait_for "a painted page" 30 painted "$wid"
  check "selvaris_theme written to local storage" wait_for "the stored theme" 30 stored_theme_hex "$data"
  title_shot first-run-title
  close_window
  check "nothing on standard error after closing" test ! -s "$CASE_DIR/app.err"
else
  fail "window titled \"$title\""
  case_abort
fi

# --- The stored theme persists: flip it while the program is closed, restart, and it is kept.
if before=$(stored_theme_hex "$data"); then
  pass "theme still stored after the program ended"
  light=$(utf16_hex light)
  dark=$(utf16_hex dark)
  flipped=$([[ "$before" == "$light" ]] && echo "$dark" || echo "$light")
  sqlite3 "$(store_file "$data")" \
    "update ItemTable set value = X'$flipped' where key = 'selvaris_theme'"
  case_start restart "$data" "$app"
  check "restart: page painted again" wait_for "a painted page" 30 window_painted
  # The start-up stores the theme just before it writes the first-run title.
  wid=$(find_window "$title")
  check "restart: the page's start-up has run" wait_for "the first-run title" 30 title_matches restart-title first-run-title
  kill -TERM "$APP_PID"
  case_wait
  check "after a restart the stored theme is the one left there" test "$(stored_theme_hex "$data")" = "$flipped"
else
  fail "theme still stored after the program ended"
fi

# --- The engine's remote inspector never opens: an address given for it in the environment
# leaves no port listening once the page has painted, and the engine's own processes never see it.
free_port() { node -e 'const s = require("net").createServer().listen(0, "127.0.0.1", () => { console.log(s.address().port); s.close(); })'; }
listening() { ss -Hltn "sport = :$1" | grep -q .; }
# The engine's helper processes of the running case, and whether one of them carries VARIABLE.
engine_processes() { ps -o pid=,comm= -s "$CASE_SID" | awk '$2 ~ /^WebKit/ {print $1}'; }
engine_sees() { local pid; for pid in $(engine_processes); do tr '\0' '\n' <"/proc/$pid/environ" | grep -q "^$1=" && return 0; done; return 1; }
# The listening check itself sees a listener.
port=$(free_port)
node -e 'require("net").createServer().listen(Number(process.argv[1]), "127.0.0.1")' "$port" &
listener=$!
check "a listening port is seen as listening" wait_for "the test's own listener" 10 listening "$port"
kill "$listener" && wait "$listener" 2>/dev/null || true
for variable in WEBKIT_INSPECTOR_SERVER WEBKIT_INSPECTOR_HTTP_SERVER; do
  port=$(free_port)
  data=$WORK/inspector-$variable-data
  start_window "inspector-$variable" env "$variable=127.0.0.1:$port" "$app"
  check "$variable: the engine's processes are running" test -n "$(engine_processes)"
  check "$variable: nothing listens on the given port $port" not listening "$port"
  check "$variable: the engine's processes do not inherit it" not engine_sees "$variable"
  close_window
done

# --- SIGINT and SIGTERM end the run in order, with the notice.
for sig in INT TERM; do
  case_start "sig$sig" "$WORK/sig$sig-data" "$app"
  wait_for "the window" 30 find_window "$title" || true
  kill -"$sig" "$APP_PID"
  case_wait
  check "SIG$sig exits 0 (got $CASE_STATUS)" test "$CASE_STATUS" = 0
  check "SIG$sig prints the shut-down notice" test "$(cat "$CASE_DIR/app.err")" = "$signal_notice"
done

# --- More signals while the run winds down are swallowed: the shut-down hook still runs, exit 0.
case_start sig-again "$WORK/sig-again-data" "$probe" --hold-shutdown "$WORK/sig-again-gate" "$WORK/unused.csv"
wait_for "the window" 30 find_window "Bridge probe" || true
kill -INT "$APP_PID"
if wait_for "the shut-down hook" 20 grep -qx hook=shutdown-held "$CASE_DIR/app.out"; then
  kill -INT "$APP_PID"
  kill -TERM "$APP_PID"
  touch "$WORK/sig-again-gate"
  case_wait
  check "signals during the shut-down exit 0 (got $CASE_STATUS)" test "$CASE_STATUS" = 0
  check "signals during the shut-down let the hook finish" grep -qx hook=shutdown "$CASE_DIR/app.out"
  check "signals during the shut-down print the notice once" test "$(cat "$CASE_DIR/app.err")" = "$signal_notice"
else
  fail "the shut-down hook began after SIGINT"
  touch "$WORK/sig-again-gate"
  case_abort
fi

# --- No display: the toolkit cannot start.
case_start nodisplay "$WORK/nodisplay-data" env DISPLAY=:"$((DISPLAY_NUM + 977))" "$app"
case_wait
check "unreachable display exits 2 (got $CASE_STATUS)" test "$CASE_STATUS" = 2
check "unreachable display prints \"failed to init GTK\"" grep -qx "failed to init GTK" "$CASE_DIR/app.err"

# --- A page set without index.html stops set-up before any window.
case_start noindex "$WORK/noindex-data" "$probe" --no-index "$WORK/unused.csv"
case_wait
check "page set without index.html exits 1 (got $CASE_STATUS)" test "$CASE_STATUS" = 1
check "page set without index.html logs an ERR line" grep -q '^ERR | ' "$CASE_DIR/app.err"
check "page set without index.html opens no window" test -z "$(xdotool search --name 'Bridge probe' 2>/dev/null)"

# --- The bridge end to end: SaveFile through a stubbed dialog, argument checks, openURL.
xdg_open_stub
saved=$WORK/saved/export.csv
mkdir -p "$(dirname "$saved")"
case_start bridge "$WORK/bridge-data" env PATH="$WORK/stubs:$PATH" "$probe" "$saved"
report_done() { grep -qx report-end "$CASE_DIR/app.out"; }
if wait_for "the probe's report" 30 report_done; then
  wait_for "the link to open" 20 test -s "$WORK/opened" || true
  expect() { grep -qxF -- "$1" "$CASE_DIR/app.out"; }
  check "page origin is a secure context with Web Crypto" expect "secure=true"
  check "bridge object offers SaveFile alone" expect "app-keys=SaveFile"
  check "startup is not reachable from the page" expect "startup=undefined"
  check "shutdown is not reachable from the page" expect "shutdown=undefined"
  check "SaveFile resolves to the chosen path" expect "save=resolved:$saved"
  check "SaveFile wrote the content" test "$(cat "$saved")" = $'title,type\n"a","b"'
  check "SaveFile made the new file 0600" test "$(stat -c %a "$saved")" = 600
  check "three arguments are rejected" expect "three-args=rejected:true:SaveFile takes 2 arguments, got 3"
  check "a number is rejected" expect "number-arg=rejected:true:SaveFile: argument 2 must be a text, got number"
  check "the page's own scripts find no message handler" expect "page-handler=undefined"
  check "a call whose name has no UTF-8 form is refused" expect "surrogate-call=rejected:true:Malformed bridge message"
  check "openURL returns nothing" expect "open-returns=undefined"
  for refused in 'x:/..//y' 'https://trusted.example%40evil.example/'; do
    check "openURL refuses $refused" \
      wait_for "the refusal" 20 grep -qxF "ERR | Invalid URL $refused" "$CASE_DIR/app.err"
  done
  check "openURL hands a good address to xdg-open, alone" test "$(cat "$WORK/opened")" = "1:https://example.com/path?q=1#top"
  check "openURL refuses a bad address" grep -qxF "ERR | Invalid URL javascript:alert(1)" "$CASE_DIR/app.err"
  check "startup ran once" test "$(grep -c '^hook=startup$' "$CASE_DIR/app.out")" = 1
  if wait_for "the page's report after its navigation" 20 grep -q '^stayed=' "$CASE_DIR/app.out"; then
    check "a navigation elsewhere and a new window leave the page where it was" expect "stayed=diviv://app/"
  else
    fail "the page is still there to report after its navigation"
  fi
  check "no other page reached the bridge" not grep -q 'unauthorized origin' "$CASE_DIR/app.err"
  "$TOOLS/close-window" "$(find_window 'Bridge probe')"
  case_wait
  check "closing the probe window exits 0 (got $CASE_STATUS)" test "$CASE_STATUS" = 0
  check "shutdown ran once, last" test "$(grep '^hook=' "$CASE_DIR/app.out" | tr '\n' ' ')" = "hook=startup hook=shutdown "
else
  fail "the probe page reported"
  case_abort
fi

# --- A sandboxed frame of the page has an opaque origin: the host hears none of its calls, and
# says so in the log with the frame's origin.
framed_path=$WORK/framed/export.csv
mkdir -p "$(dirname "$framed_path")"
case_start framed "$WORK/framed-data" "$probe" --framed "$framed_path"
frame_blocked() { grep -qxF "ERR | Blocked request from unauthorized origin: null" "$CASE_DIR/app.err"; }
# Where the frame's call ends: blocked in the log, or answered to the frame.
frame_call_ended() { frame_blocked || grep -q '^frame-direct=' "$CASE_DIR/app.out"; }
if wait_for "the frame's call to end" 30 frame_call_ended; then
  check "a sandboxed frame's call is logged as blocked, with its origin" frame_blocked
  check "a sandboxed frame finds no message handler" grep -qxF "frame-handler=undefined" "$CASE_DIR/app.out"
  check "a sandboxed frame's call writes nothing" test ! -e "$framed_path"
  "$TOOLS/close-window" "$(find_window 'Bridge probe')"
  case_wait
  check "closing the framed probe exits 0 (got $CASE_STATUS)" test "$CASE_STATUS" = 0
else
  fail "the sandboxed frame's call ended"
  case_abort
fi

# --- A save to a FIFO is refused at once, not left waiting for a reader, and the program still
# ends on SIGTERM.
fifo=$WORK/fifo/export.csv
mkdir -p "$(dirname "$fifo")"
mkfifo "$fifo"
case_start fifo "$WORK/fifo-data" "$probe" "$fifo"
if wait_for "the probe's report" 30 report_done; then
  check "a save to a FIFO is refused as no regular file" \
    grep -qxF "save=rejected:true:open $fifo: Not a regular file" "$CASE_DIR/app.out"
  kill -TERM "$APP_PID"
  ended() { ! kill -0 "$APP_PID" 2>/dev/null; }
  if wait_for "the program to end" 20 ended; then
    case_wait
    check "after a refused save to a FIFO, SIGTERM exits 0 (got $CASE_STATUS)" test "$CASE_STATUS" = 0
  else
    fail "after a refused save to a FIFO, SIGTERM ends the program"
    kill -KILL "$APP_PID" 2>/dev/null || true
    case_wait
  fi
else
  fail "the probe reported with a FIFO as the save path"
  kill -KILL "$APP_PID" 2>/dev/null || true
  case_wait
fi

# --- The native save dialog itself, driven by keys: a new file, replacing a file, cancelling.
visible_windows() { xdotool search --onlyvisible --name "" 2>/dev/null | sort; }
# The window that appeared since $before was taken.
new_window() { comm -13 <(echo "$before") <(visible_windows) | grep . | head -1; }
# run_dialog NAME KEYS...: starts the probe with the real dialog, types a path into it and
# sends each further key once a new window (the replace question) or the report shows.
run_dialog() {
  local name=$1
  shift
  case_start "$name" "$WORK/$name-data" "$probe" -
  if ! wait_for "the save dialog" 30 find_window "$dialog_title"; then
    case_abort
    return 1
  fi
  local dialog before
  dialog=$(find_window "$dialog_title")
  xdotool windowfocus --sync "$dialog"
  for key in "$@"; do
    case "$key" in
      path:*) xdotool key ctrl+a && xdotool type --delay 2 "${key#path:}" ;;
      await-window)
        wait_for "another window" 10 new_window || return 1
        xdotool windowfocus --sync "$(new_window)"
        ;;
      terminate)
        kill -TERM "$APP_PID"
        case_wait
        return 0
        ;;
      *) before=$(visible_windows) && xdotool key "$key" ;;
    esac
  done
  wait_for "the probe's report" 30 report_done
  local reported=$?
  case_abort
  return $reported
}
chosen=$WORK/chosen/vault.csv
mkdir -p "$(dirname "$chosen")"
if run_dialog dialog-new "path:$chosen" Return; then
  check "dialog: saving resolves to the typed path" grep -qxF "save=resolved:$chosen" "$CASE_DIR/app.out"
  check "dialog: new file is 0600" test "$(stat -c %a "$chosen")" = 600
else
  fail "dialog: saving a new file"
fi
printf '%s' "an older and much longer export than the next one" >"$chosen"
chmod 640 "$chosen"
if run_dialog dialog-replace "path:$chosen" Return await-window Return; then
  check "dialog: replacing asks, then resolves to the path" grep -qxF "save=resolved:$chosen" "$CASE_DIR/app.out"
  check "dialog: replaced file holds only the new content" test "$(cat "$chosen")" = $'title,type\n"a","b"'
  check "dialog: replaced file keeps its mode 0640" test "$(stat -c %a "$chosen")" = 640
else
  fail "dialog: replacing a file"
fi
if run_dialog dialog-signal "path:$chosen" Return await-window terminate; then
  check "dialog: SIGTERM while asking to replace exits 0 (got $CASE_STATUS)" test "$CASE_STATUS" = 0
  check "dialog: SIGTERM while asking leaves the file as it was" test "$(stat -c %a "$chosen")" = 640
else
  fail "dialog: SIGTERM while asking to replace"
fi
if run_dialog dialog-cancel Escape; then
  check "dialog: cancelling resolves to an empty path" grep -qx "save=resolved:" "$CASE_DIR/app.out"
else
  fail "dialog: cancelling"
fi

# --- One save dialog at a time: of twenty SaveFile calls at once, one opens the dialog and the
# others are refused; once it is answered, the next call opens the dialog again.
refusal="burst=rejected:true:Another save is already in progress"
refusals() { grep -cxF "$refusal" "$CASE_DIR/app.out" || true; }
all_refused() { [[ "$(refusals)" == 19 ]]; }
# A save dialog other than window $1.
other_dialog() { titled_windows "$dialog_title" | grep -vx "$1" | head -1 | grep .; }
answer_dialog() { xdotool windowfocus --sync "$1" && xdotool key "$2"; } # answer_dialog ID KEY
case_start burst "$WORK/burst-data" "$probe" --burst -
if wait_for "the save dialog" 30 find_window "$dialog_title"; then
  first_dialog=$(find_window "$dialog_title")
  check "burst: the nineteen other calls are refused" wait_for "the refusals" 20 all_refused
  dialogs=$(titled_windows "$dialog_title" | wc -l)
  check "burst: one save dialog is open (got $dialogs)" test "$dialogs" = 1
  answer_dialog "$first_dialog" Escape
  check "burst: the call that showed the dialog resolves when it is cancelled" \
    wait_for "the first call" 20 grep -qx "burst=resolved:" "$CASE_DIR/app.out"
  if wait_for "the dialog again" 20 other_dialog "$first_dialog"; then
    pass "burst: the next call opens the dialog again"
    answer_dialog "$(other_dialog "$first_dialog")" Escape
    check "burst: the next call resolves when it is cancelled" \
      wait_for "the next call" 20 grep -qx "again=resolved:" "$CASE_DIR/app.out"
  else
    fail "burst: the next call opens the dialog again"
  fi
  "$TOOLS/close-window" "$(find_window 'Bridge probe')"
  case_wait
  check "burst: closing the probe window exits 0 (got $CASE_STATUS)" test "$CASE_STATUS" = 0
else
  fail "burst: the save dialog opens"
  case_abort
fi

finish "Window tests"
