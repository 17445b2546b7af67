#!/usr/bin/env bash
# The page's two calls into the host in the real window: a card's website link goes to the
# user's browser (a stub xdg-open) without the page leaving the vault, and the export writes
# the clear CSV through the native save dialog. The vault is sealed beforehand by Node's own
# crypto and written into the engine's store. Usage: export-and-links.sh BUILD-DIR
# The last screenshot is kept as BUILD-DIR/window-shots/exported.png.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../xvfb-lib.sh"
use_build "$1"

shots=$build/window-shots
pin=3917
site=https://example.org/login
# Spots in the 1280×800 window: the first card's website link, the sidebar's export button.
link_x=400 link_y=260
export_x=88 export_y=756

check_text=$(check_text)
# A web login and a database; the notes carry a quote, a comma and non-ASCII text through the bridge.
items='[{"id":"ov-web","type":"password","title":"Correo Personal","website":"'$site'","username":"ana@example.org","value":"Tr0ub4dor-Web-91","notes":"cuenta principal"},'\
'{"id":"ov-db","type":"database","title":"Base Central","value":"S3cret-DB-pass-72","notes":"réplica \"norte\", 2º","dbHost":"db.internal","dbPort":5432,"dbName":"ventas","dbUser":"admin"}]'
expected_csv='title,type,website,username,password,notes,db_host,db_port,db_name,db_user
"Correo Personal","password","'$site'","ana@example.org","Tr0ub4dor-Web-91","cuenta principal","","","",""
"Base Central","database","","","S3cret-DB-pass-72","réplica ""norte"", 2º","db.internal","5432","ventas","admin"'

has_export() { [[ "$(cat "$exported")" == "$expected_csv" ]]; }

name="Export and links window test"

lib_init
echo "$name on display $DISPLAY"
data=$WORK/profile
store=$(store_file "$data")
mkdir -p "$shots"

# --- The engine makes its store once; the vault goes in while the program is not running.
start_window create "$app"
close_window
check "the canary text is read from the page's source" test -n "$check_text"
schema="CREATE TABLE ItemTable (key TEXT UNIQUE ON CONFLICT REPLACE, value BLOB NOT NULL ON CONFLICT FAIL);"
if [[ "$(sqlite3 "$store" .schema)" == "$schema" ]]; then
  pass "the store has the expected table"
else
  fail "the store has the expected table"
  finish "$name"
fi
store_put "$data" selvaris_canary "$(seal "$pin" "$check_text")"
store_put "$data" selvaris_encrypted_db "$(seal "$pin" "$items")"
store_put "$data" selvaris_recovery_enc "$(seal SELV-TEST-SEED-VLT0-0001 "$pin")"

# --- Unlock with the typed PIN; xdg-open is a stub that notes what it was given.
xdg_open_stub
start_window vault env PATH="$WORK/stubs:$PATH" "$app"
strip_settled "$wid" locked
xdotool type --delay 80 "$pin"
if wait_for "the workspace" 15 strip_differs "$wid" unlocked locked; then
  pass "the PIN opens the seeded vault"
else
  fail "the PIN opens the seeded vault"
  case_abort
  finish "$name"
fi

# --- The first card's website link goes to xdg-open; the vault page stays. The baseline is
# taken once the workspace has faded in, so the fade itself is not read as a change.
strip_settled "$wid" unlocked
xdotool mousemove --window "$wid" "$link_x" "$link_y" click 1
check "the link reaches xdg-open" wait_for "xdg-open" 10 test -s "$WORK/opened"
check "the window still shows the workspace" not strip_differs "$wid" after-link unlocked

# --- Export through the native dialog; it opens only if the page is still the vault.
xdotool mousemove --window "$wid" "$export_x" "$export_y" click 1
exported=$WORK/chosen/vault.csv
mkdir -p "$(dirname "$exported")"
if wait_for "the save dialog" 15 find_window "$dialog_title"; then
  pass "the export opens the save dialog"
  dialog=$(find_window "$dialog_title")
  xdotool windowfocus --sync "$dialog"
  xdotool key ctrl+a
  xdotool type --delay 2 "$exported"
  xdotool key Return
  if wait_for "the export" 15 has_export; then
    pass "the file holds the header and both items in clear"
    check "the exported file is 0600" test "$(stat -c %a "$exported")" = 600
  else
    fail "the file holds the header and both items in clear"
    sed 's/^/        file: /' "$exported" 2>/dev/null || true
  fi
  check "the save dialog closed" wait_for "the dialog to close" 10 not find_window "$dialog_title"
else
  fail "the export opens the save dialog"
fi
import -window "$wid" "$shots/exported.png" 2>/dev/null || true
close_window
check "xdg-open got the site, alone, once" test "$(cat "$WORK/opened" 2>/dev/null)" = "1:$site"
check "the program logged no error" not grep -q '^ERR | ' "$CASE_DIR/app.err"
finish "$name"
