#!/usr/bin/env bash
# A CSV import through the real window's own file chooser: a file saved by a spreadsheet in a
# Western European locale (Windows-1252, not UTF-8) arrives in the vault as its writer meant it,
# its accented letters and its euro sign included; an image named .csv is refused. The vault is sealed beforehand by Node's own crypto, and the stored list is opened by
# it afterwards. Usage: import-file.sh BUILD-DIR
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../xvfb-lib.sh"
use_build "$1"

name="Import window test"
pin=5814
chooser_title="Select File"
# Spots in the 1280×800 window: the sidebar's import button, the import drop zone, and the
# start button once a file is chosen.
import_button=(36 756) zone=(640 390) start_button=(744 535)
notices_area=440x90+840+705

# The notifications' corner shows an error notice while a dialog is open: the dialog's backdrop
# lies over the notices and darkens them, so the notice's red is told by its hue alone.
error_notice_dimmed() {
  local red
  import -window "$wid" "$WORK/corner.png" 2>/dev/null || return 1
  red=$(convert "$WORK/corner.png" -crop "$notices_area" +repage -fx 'r > 2 * g && r > 2 * b && r > 0.2' \
    -format '%[fx:int(mean*w*h)]' info:) && ((red > 40))
}
# The stored list, opened under the PIN, holds exactly one item with this title, value and notes.
holds_import() {
  stored_text "$data" selvaris_encrypted_db | node "$here/open-envelope.mjs" "$pin" |
    node -e 'const items = JSON.parse(require("fs").readFileSync(0, "utf8"));
      const want = JSON.stringify(process.argv.slice(1));
      process.exit(items.length === 1 && JSON.stringify([items[0].title, items[0].value, items[0].notes]) === want ? 0 : 1)' "$@"
}
# choose_file PATH: types PATH into the open file chooser and accepts it. The chooser takes a
# Return only once its entry has taken in the typed path, so Return is pressed until it closes;
# when it does not, the entry's text is selected and the path typed again. A chooser that never
# takes it is kept as BUILD-DIR/window-shots/import-chooser.png and cancelled, as a modal
# chooser left open would keep the window from closing.
choose_file() {
  local chooser _
  chooser=$(find_window "$chooser_title") || return 1
  xdotool windowfocus --sync "$chooser"
  xdotool key ctrl+l
  for _ in 1 2 3; do
    # In the entry this selects its text, which the typing replaces; in the file list a typed
    # "/" opens the entry anew.
    xdotool key ctrl+a
    xdotool type --delay 10 "$1"
    for _ in 1 2 3 4 5 6; do
      xdotool key Return
      wait_for "the chooser to take the file" 1 not find_window "$chooser_title" 2>/dev/null && return 0
    done
  done
  mkdir -p "$build/window-shots"
  import -window root "$build/window-shots/import-chooser.png" 2>/dev/null || true
  xdotool key Escape
  return 1
}

lib_init
echo "$name on display $DISPLAY"
data=$WORK/profile
# "contraseña" and "cuesta 5 €" as Windows-1252 bytes: ñ is 0xF1 and € is 0x80, neither valid UTF-8.
sheet=$WORK/hoja.csv
printf 'name,password,notes\r\nBanco,contrase\361a,cuesta 5 \200\r\n' >"$sheet"
# A PNG's signature and first chunk, with the commas and line feeds binary data may hold.
image=$WORK/foto.csv
printf '\211PNG\r\n\032\n\0\0\0\rIHDR\0\0\001,\0\0\n\010,\006\0\0\0' >"$image"

# --- The engine makes its store once; the empty vault goes in while the program is not running.
start_window create "$app"
close_window
store_put "$data" selvaris_canary "$(seal "$pin" "$(check_text)")"
store_put "$data" selvaris_encrypted_db "$(seal "$pin" '[]')"
store_put "$data" selvaris_recovery_enc "$(seal SELV-TEST-SEED-VLT0-0001 "$pin")"

start_window vault "$app"
strip_settled "$wid" locked
xdotool type --delay 80 "$pin"
if ! wait_for "the workspace" 15 strip_differs "$wid" unlocked locked; then
  fail "the PIN opens the seeded vault"
  case_abort
  finish "$name"
fi
strip_settled "$wid" unlocked

# --- The drop zone opens the engine's file chooser; the chosen file is read and imported.
click "${import_button[@]}"
if wait_for "the import dialog" 10 strip_differs "$wid" import unlocked; then
  click "${zone[@]}"
  if wait_for "the file chooser" 15 find_window "$chooser_title"; then
    check "the file chooser accepts the spreadsheet's path" choose_file "$sheet"
    xdotool windowfocus --sync "$wid"
    # The start button is enabled once the file is read, and pressed before it does nothing:
    # it is pressed until the dialog closes, which a CSV import does as its last step.
    started() {
      strip_differs "$wid" dialog unlocked || return 0
      click "${start_button[@]}"
      return 1
    }
    check "the start button imports the file" wait_for "the import to close its dialog" 20 started
    check "a Windows-1252 file arrives as its writer meant it" \
      wait_for "the imported item" 20 holds_import Banco contraseña "cuesta 5 €"
  else
    fail "the drop zone opens the file chooser"
  fi
else
  fail "the import dialog opens"
fi

# --- An image named .csv is refused with the error notice.
strip_settled "$wid" imported
click "${import_button[@]}"
if wait_for "the import dialog" 10 strip_differs "$wid" dialog-again imported; then
  click "${zone[@]}"
  if wait_for "the file chooser" 15 find_window "$chooser_title"; then
    check "the file chooser accepts the image's path" choose_file "$image"
    xdotool windowfocus --sync "$wid"
    check "the image is refused with the error notice" wait_for "the error notice" 20 error_notice_dimmed
  else
    fail "the drop zone opens the file chooser again"
  fi
else
  fail "the import dialog opens again"
fi
close_window
check "the program logged no error" not grep -q '^ERR | ' "$CASE_DIR/app.err"
finish "$name"
