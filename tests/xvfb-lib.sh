# Helpers for driving the real window under Xvfb; sourced by the window tests and the bench.
# Every case runs in a session of its own under a private D-Bus, with its own HOME and XDG
# folders, and whatever it started is ended by process id when it is over.

# A script that stops early says where: the failing command, its status, and the calls that led
# there (subshells stay quiet: their failure shows again where the parent uses it).
set -o errtrace
report_stop() {
  local status=$1 command=$2 i
  ((BASH_SUBSHELL == 0)) || return 0
  printf 'stopped: `%s` exited %s at %s:%s\n' "$command" "$status" "${BASH_SOURCE[1]}" "${BASH_LINENO[0]}" >&2
  for ((i = 1; i < ${#FUNCNAME[@]} - 1; i++)); do
    printf '  in %s, called from %s:%s\n' "${FUNCNAME[i]}" "${BASH_SOURCE[i + 1]}" "${BASH_LINENO[i]}" >&2
  done
}
trap 'report_stop $? "$BASH_COMMAND"' ERR

XVFB_PID=""
DISPLAY_NUM=""
# Unset until lib_init makes it: a path named from it too early stops the script (set -u)
# instead of naming a file at the root, which every run on the machine would share.
unset WORK
LIB_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# use_build BUILD-DIR: sets build (made absolute, as each case runs in a folder of its own),
# app, TOOLS (the test helpers), title (the main window's) and dialog_title (the save dialog's).
use_build() {
  build=$(cd "$1" && pwd)
  app=$build/selvaris-diviv
  TOOLS=$build/tests
  title="Selvaris Diviv — Selvaris Labs"
  dialog_title="Guardar Copia de Seguridad Encriptada"
}

lib_init() {
  WORK=$(mktemp -d "${TMPDIR:-/tmp}/diviv-window.XXXXXX")
  trap lib_cleanup EXIT
  trap 'exit 130' INT TERM
  # -noreset: by default the server resets when its last client leaves, and a program started
  # between two cases could meet that reset and fail to open the display.
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$WORK/displayfd" 2>"$WORK/xvfb.err" &
  XVFB_PID=$!
  wait_for "Xvfb to start" 20 test -s "$WORK/displayfd"
  DISPLAY_NUM=$(tr -d '\n' <"$WORK/displayfd")
  export DISPLAY=":$DISPLAY_NUM"
}

lib_cleanup() {
  local status=$? job
  trap - ERR # an ending with a failure was reported where it happened
  [[ -n "${CASE_SID:-}" ]] && case_kill_leftovers
  # Whatever the script left running in the background (watchers, helper windows).
  for job in $(jobs -p); do kill "$job" 2>/dev/null || true; done
  [[ -n "$XVFB_PID" ]] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
  [[ -n "$WORK" && -z "${KEEP_WORK:-}" ]] && rm -rf "$WORK"
  return $status
}

# wait_for DESCRIPTION SECONDS COMMAND...: polls COMMAND until it succeeds; fails after SECONDS.
wait_for() {
  local what=$1 seconds=$2
  shift 2
  local tries=$((seconds * 10))
  while ((tries-- > 0)); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "timed out waiting for $what" >&2
  return 1
}

# case_start NAME DATA-HOME COMMAND...: starts COMMAND in the background; its stdout and stderr
# go to $WORK/NAME/app.out and app.err, and app.start holds the time (ns) it was started.
# Sets CASE_DIR, CASE_PID (the D-Bus session runner, whose exit status is the command's),
# APP_PID and CASE_SID. The background subshell is no process group leader (scripts run without
# job control), so setsid makes it the leader of a new session in place: the session id is
# CASE_PID, known whether or not the program is still running.
case_start() {
  local name=$1 data=$2
  shift 2
  CASE_DIR="$WORK/$name"
  mkdir -p "$CASE_DIR"/{home,config,cache,runtime} "$data"
  chmod 700 "$CASE_DIR/runtime"
  (
    cd "$CASE_DIR"
    exec setsid env -u GDK_BACKEND -u XDG_SESSION_TYPE -u WAYLAND_DISPLAY \
      HOME="$CASE_DIR/home" XDG_DATA_HOME="$data" XDG_CONFIG_HOME="$CASE_DIR/config" \
      XDG_CACHE_HOME="$CASE_DIR/cache" XDG_RUNTIME_DIR="$CASE_DIR/runtime" \
      dbus-run-session -- sh -c 'echo $$ >app.pid; date +%s%N >app.start; exec "$@" >app.out 2>app.err' sh "$@"
  ) >"$CASE_DIR/dbus.out" 2>"$CASE_DIR/dbus.err" &
  CASE_PID=$!
  wait_for "$name to start" 20 test -s "$CASE_DIR/app.start"
  APP_PID=$(cat "$CASE_DIR/app.pid")
  CASE_SID=$CASE_PID
}

# case_join NAME COMMAND...: starts COMMAND as case_start does, but as a second launch in the
# session of the case running now: on its D-Bus session, with its HOME and XDG folders. The
# running case's variables are overwritten; keep them to come back to it.
case_join() {
  local name=$1
  shift
  local session
  # Read into a variable first: a failure inside a process substitution would pass unseen.
  session=$(tr '\0' '\n' <"/proc/$APP_PID/environ") || {
    echo "case_join: the running case (process $APP_PID) has ended" >&2
    return 1
  }
  mapfile -t session < <(grep -E '^(HOME|XDG_[A-Z_]+_(HOME|DIR)|DBUS_SESSION_BUS_ADDRESS)=' <<<"$session")
  CASE_DIR="$WORK/$name"
  mkdir -p "$CASE_DIR"
  (
    cd "$CASE_DIR"
    exec setsid env -u GDK_BACKEND -u XDG_SESSION_TYPE -u WAYLAND_DISPLAY "${session[@]}" \
      sh -c 'echo $$ >app.pid; date +%s%N >app.start; exec "$@" >app.out 2>app.err' sh "$@"
  ) &
  CASE_PID=$!
  wait_for "$name to start" 20 test -s "$CASE_DIR/app.start"
  APP_PID=$(cat "$CASE_DIR/app.pid")
  CASE_SID=$CASE_PID
}

# case_wait: waits for the case to end; sets CASE_STATUS to its exit status.
case_wait() {
  CASE_STATUS=0
  wait "$CASE_PID" || CASE_STATUS=$?
  case_kill_leftovers
}
# case_abort: ends a case that got stuck, without judging how it ended.
case_abort() {
  kill "$APP_PID" 2>/dev/null || true
  case_wait
}

# Ends the helpers D-Bus started for the case (the accessibility bus outlives its session).
case_kill_leftovers() {
  local pid
  for pid in $(ps -o pid= -s "$CASE_SID" 2>/dev/null); do
    kill "$pid" 2>/dev/null || true
  done
  CASE_SID=""
}

# find_window TITLE: the id of the mapped top-level window with exactly that title.
find_window() {
  local ids
  ids=$(titled_windows "$1") && [[ -n "$ids" ]] && echo "${ids%%$'\n'*}"
}
# titled_windows TITLE: the ids of every mapped top-level window with exactly that title.
titled_windows() {
  local id
  for id in $(xdotool search --onlyvisible --name "$1" 2>/dev/null); do
    [[ "$(xdotool getwindowname "$id" 2>/dev/null)" != "$1" ]] || echo "$id"
  done
}

# start_window NAME COMMAND...: starts the case on the data folder $data and waits until its
# window is painted and the page's start-up has stored the theme; sets wid and focuses it.
start_window() {
  local name=$1
  shift
  case_start "$name" "$data" "$@"
  wait_for "the window" 30 find_window "$title"
  wid=$(find_window "$title")
  wait_for "a painted page" 30 painted "$wid"
  wait_for "the page's start-up" 30 stored_hex "$data" selvaris_theme
  xdotool windowfocus --sync "$wid"
}
# click X Y: a left click at the point X,Y of window $wid.
click() { xdotool mousemove --window "$wid" "$1" "$2" click 1; }
# close_window: closes window $wid as the close button does, and checks the exit status.
close_window() {
  "$TOOLS/close-window" "$wid"
  case_wait
  check "closing the window exits 0 (got $CASE_STATUS)" test "$CASE_STATUS" = 0
}

# stacked_above WINDOW-ID OTHER-ID: WINDOW-ID lies above OTHER-ID among the top-level windows
# (xwininfo lists them from the top down).
stacked_above() {
  local order
  order=$(xwininfo -root -children | awk '$1 ~ /^0x/ {print NR, $1}')
  local mine theirs
  mine=$(awk -v id="$(printf '0x%x' "$1")" '$2 == id {print $1}' <<<"$order")
  theirs=$(awk -v id="$(printf '0x%x' "$2")" '$2 == id {print $1}' <<<"$order")
  [[ -n "$mine" && -n "$theirs" ]] && ((mine < theirs))
}

# xdg_open_stub: makes $WORK/stubs/xdg-open, which notes each call's argument count and first
# argument in $WORK/opened; a case uses it when started with env PATH="$WORK/stubs:$PATH".
xdg_open_stub() {
  mkdir -p "$WORK/stubs"
  cat >"$WORK/stubs/xdg-open" <<STUB
#!/bin/sh
printf '%s\n' "\$#:\$1" >>"$WORK/opened"
STUB
  chmod +x "$WORK/stubs/xdg-open"
}

# clipboard_holds TEXT: the clipboard's text is TEXT.
clipboard_holds() { [[ "$("$TOOLS/clipboard-text" 2>/dev/null)" == "$1" ]]; }

# painted WINDOW-ID: the window shows more than its flat theme background. TOOLS is the
# folder of the test helpers (build/tests).
painted() {
  local n
  n=$("$TOOLS/window-colours" "$1") && ((n > 16))
}

# --- Reporting: pass/fail lines; failures counts them, and a failure shows the case's output.
failures=0
pass() { printf '  ok    %s\n' "$1"; }
fail() {
  printf '  FAIL  %s\n' "$1"
  failures=$((failures + 1))
  if [[ -n "${CASE_DIR:-}" ]]; then
    for f in app.out app.err; do
      # No pipe to head: its early exit would fail the pipeline and end the script right here.
      [[ ! -s "$CASE_DIR/$f" ]] || sed -n "1,20s/^/        $f: /p" "$CASE_DIR/$f"
    done
  fi
  return 0
}
check() { # check DESCRIPTION COMMAND...
  local what=$1
  shift
  if "$@"; then pass "$what"; else fail "$what"; fi
}
not() { ! "$@"; }
# finish NAME: the closing line for the test NAME; exits 1 if anything failed.
finish() {
  if ((failures)); then
    echo "$1: $failures failed"
    exit 1
  fi
  echo "$1 passed"
  exit 0
}

# store_file DATA-HOME: the engine's local-storage database for the program's page.
store_file() { echo "$1/selvaris-diviv/localstorage/diviv_app_0.localstorage"; }

# stored_hex DATA-HOME KEY: the hex of a local-storage value's UTF-16LE bytes, read from a copy
# of the engine's database and its write-ahead log, so the running program's file is untouched.
stored_hex() {
  local store copy=$WORK/store-copy
  store=$(store_file "$1")
  [[ -f "$store" ]] || return 1
  rm -rf "$copy" && mkdir -p "$copy"
  cp "$store" "$copy/db"
  # The engine removes its log when it closes the store; a log gone meanwhile is no failure.
  cp "$store-wal" "$copy/db-wal" 2>/dev/null || true
  local hex
  hex=$(sqlite3 "$copy/db" "select hex(value) from ItemTable where key = '$2'")
  [[ -n "$hex" ]] && echo "$hex"
}

# utf16_hex TEXT: the hex of TEXT's UTF-16LE bytes, in capitals as the store's hex() gives it.
utf16_hex() { printf '%s' "$1" | iconv -f UTF-8 -t UTF-16LE | od -An -tx1 | tr -d ' \n' | tr a-f A-F; }

# stored_text DATA-HOME KEY: a value of the engine's local storage as text.
stored_text() {
  local hex
  # On standard input: a large vault's value is longer than one argument may be.
  hex=$(stored_hex "$1" "$2") && printf '%s' "$hex" | node -e 'process.stdout.write(Buffer.from(require("fs").readFileSync(0, "utf8"), "hex").toString("utf16le"))'
}
# store_put DATA-HOME KEY TEXT: writes a value into the engine's store while the program is not
# running (the engine makes the store on its first start).
# The statement goes in on standard input: a large vault's is longer than one argument may be.
store_put() { sqlite3 "$(store_file "$1")" <<<"insert into ItemTable values ('$2', X'$(utf16_hex "$3")')"; }

# --- Sealed records, made and opened by Node's own crypto, independent of the page's code.
# seal SECRET TEXT: the envelope of TEXT sealed under SECRET, as the page stores it.
seal() { printf '%s' "$2" | node "$LIB_DIR/window/seal-envelope.mjs" "$1"; }
# opens DATA-HOME KEY SECRET EXPECTED: the stored record KEY opens under SECRET to EXPECTED.
opens() {
  local text
  text=$(stored_text "$1" "$2" | node "$LIB_DIR/window/open-envelope.mjs" "$3") && [[ "$text" == "$4" ]]
}
# check_text: the canary's text, read where the page defines it (a canary sealed with another
# text would not unlock).
check_text() { sed -n 's/^export const CheckText = "\(.*\)";$/\1/p' "$LIB_DIR/../frontend/src/vault/store.ts"; }

# --- Screen changes: the left 240 pixels show the unlock screen's plain background while
# locked and the workspace's sidebar once unlocked. A test may watch another part of the window
# by setting strip_area (WIDTHxHEIGHT+X+Y).
strip_area=240x800+0+0
strip() { # strip WINDOW-ID NAME
  import -window "$1" "$WORK/$2.png" 2>/dev/null && convert "$WORK/$2.png" -crop "$strip_area" +repage "$WORK/$2-strip.png"
}
strip_change() { # strip_change NAME BASELINE: how many pixels of strip NAME differ from BASELINE's
  local changed
  changed=$(compare -metric AE -fuzz 8% "$WORK/$2-strip.png" "$WORK/$1-strip.png" /dev/null 2>&1 || true)
  echo "${changed%%.*}"
}
strip_differs() { # strip_differs WINDOW-ID NAME BASELINE: more pixels changed than strip_min_change
  strip "$1" "$2" || return 1
  (($(strip_change "$2" "$3") > ${strip_min_change:-19200})) # by default a tenth of the sidebar strip
}
strip_settled() { # strip_settled WINDOW-ID NAME: NAME is a strip taken once two in a row agree
  local tries=50
  strip "$1" "$2" || return 1
  while ((tries-- > 0)); do
    sleep 0.2
    cp "$WORK/$2-strip.png" "$WORK/$2-previous-strip.png"
    strip "$1" "$2" || return 1
    (($(strip_change "$2" "$2-previous") < 500)) && return 0
  done
  return 1
}

# --- The unlock card's title, which the page's script writes: "Create Master PIN" on a first
# run (the markup's own is "Enter Master PIN"), then "Confirm PIN" for the second entry.
title_area=400x90+440+195
title_shot() { # title_shot NAME: a shot of window $wid's unlock-card title, once it is steady
  local strip_area=$title_area
  strip_settled "$wid" "$1"
}
title_matches() { # title_matches NAME REFERENCE: the title now is the one in shot REFERENCE
  local strip_area=$title_area
  strip "$wid" "$1" && (($(strip_change "$1" "$2") < 500))
}
# first_run_pin PIN: types PIN twice on a first run, the second time once the confirmation step
# shows (the page takes four digits only after a pause of its own).
first_run_pin() {
  local strip_area=$title_area strip_min_change=2000
  strip_settled "$wid" create-title || return 1
  xdotool type --delay 80 "$1"
  wait_for "the PIN's confirmation step" 20 strip_differs "$wid" confirm-title create-title || return 1
  xdotool type --delay 80 "$1"
}

# pixels_of GEOMETRY COLOUR...: how many pixels of window $wid's part GEOMETRY show one of the
# colours (within a small fuzz). Each process shoots to a file of its own, as watchers run beside.
pixels_of() {
  local area=$1 colour opaque=()
  shift
  import -window "$wid" "$WORK/shot-$BASHPID.png" 2>/dev/null || return 1
  for colour in "$@"; do opaque+=(-opaque "$colour"); done
  convert "$WORK/shot-$BASHPID.png" -crop "$area" +repage -fuzz 6% -fill '#ff00ff' "${opaque[@]}" \
    -fill black +opaque '#ff00ff' -fill white -opaque '#ff00ff' -format '%[fx:int(mean*w*h)]' info:
}

# --- Notifications. notice_shown KIND: the notifications' corner of window $wid, where they
# stack up from the bottom, shows a notice of KIND (info, error or success), by its colour in
# either theme.
notice_shown() {
  local colours=() shown
  case $1 in
    info) colours=('#2563eb' '#60a5fa') ;;
    error) colours=('#ef4444') ;;
    success) colours=('#10b981') ;;
  esac
  shown=$(pixels_of 440x200+840+595 "${colours[@]}") && ((shown > 40))
}
# watch_notices KIND: from now on, notes the time in $WORK/notices-KIND whenever the corner
# shows a notice of KIND, so a notice is seen however late its cause is noticed; a notice shows
# for 3.5 s, many shots' worth. stop_watching ends it.
watch_notices() {
  : >"$WORK/notices-$1"
  (while :; do
    notice_shown "$1" && date +%s%N >>"$WORK/notices-$1"
    sleep 0.1
  done) &
  notice_watcher=$!
}
stop_watching() { kill "$notice_watcher" 2>/dev/null || true; }
