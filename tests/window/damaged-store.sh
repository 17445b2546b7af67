#!/usr/bin/env bash
# A full store in the real window: the engine refuses every write that grows it past its
# quota of 5 MiB characters (keys and values). A first run keeps nothing half-made and the page
# stays at first run; an add, an edit and a theme toggle show only their error, never a success
# notice, and store nothing. A vault kept under the legacy keys alone, too large for its copy to
# fit, still opens with its PIN, and its first save stores it under the current key.
# Usage: damaged-store.sh BUILD-DIR
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../xvfb-lib.sh"
use_build "$1"

name="Full store window test"
pin=2468
items='[{"id":"ov-web","type":"password","title":"Correo Personal","website":"https://example.org/login","username":"ana@example.org","value":"Str0ng&Value-1"}]'
quota=5242880
canary_key=selvaris_canary
# Spots in the 1280×800 window: the workspace's add button and theme toggle, the
# first card's edit button, and the editor's title, user name, value and save button (for an
# edit the form sits a little higher, as its strength meter takes a line).
add_button=(1197 40) theme_button=(1111 40) card_edit=(703 199)
add_title=(640 303) add_user=(640 453) add_value=(580 528) add_save=(805 698)
edit_value=(580 519) edit_save=(805 715)
title_ring=500x4+390+284 edit_title_ring=500x4+390+275


# workspace_shown: the workspace's add button shows, in the primary blue of either theme.
workspace_shown() { (($(pixels_of 90x30+1152+25 '#0284c7' '#38bdf8') > 1500)); }
no_notice() { not notice_shown success && not notice_shown error && not notice_shown info; }
# focus_ring GEOMETRY: the field under GEOMETRY has the keyboard focus (its ring in the primary
# blue of either theme).
focus_ring() { (($(pixels_of "$1" '#0284c7' '#38bdf8') > 300)); }

# store_fill DATA-HOME ROOM: fills the stopped program's store until only ROOM characters are
# left under the engine's quota. The values the page writes are UTF-16 text, two bytes each.
store_fill() {
  local file used
  file=$(store_file "$1")
  used=$(sqlite3 "$file" "select coalesce(sum(length(key) + length(value) / 2), 0) from ItemTable where key <> 'filler'")
  node -e '
    const n = Number(process.argv[1]);
    process.stdout.write(`insert or replace into ItemTable values (\x27filler\x27, X\x27${Buffer.from("x".repeat(n), "utf16le").toString("hex")}\x27)`);
  ' "$((quota - used - 6 - $2))" | sqlite3 "$file"
}
stored_keys() { sqlite3 "$(store_file "$data")" "select key from ItemTable where key <> 'filler' order by key" | tr '\n' ' '; }

lib_init
echo "$name on display $DISPLAY"

# --- First run with room for the canary alone: the next write is refused, and what was written
# goes again. The engine makes its store on the first start; the theme is stored by then.
data=$WORK/first-run
start_window create "$app"
close_window
canary_size=$(seal 0000 "$(check_text)" | wc -c)
store_fill "$data" $((${#canary_key} + canary_size))
before=$(stored_keys)
start_window first-run "$app"
if first_run_pin "$pin" && wait_for "the refusal's notice" 30 notice_shown error; then
  pass "first run on a full store shows its error"
  check "no success notice with it" not notice_shown success
else
  fail "first run on a full store shows its error"
fi
close_window
check "first run on a full store leaves the store as it was (keys: $(stored_keys))" test "$(stored_keys)" = "$before"

# --- An open vault on a store full to the last character.
data=$WORK/vault
start_window create-vault "$app"
close_window
store_put "$data" selvaris_canary "$(seal "$pin" "$(check_text)")"
store_put "$data" selvaris_encrypted_db "$(seal "$pin" "$items")"
# Dark, so that the toggle's "light" is one character longer and no longer fits.
sqlite3 "$(store_file "$data")" "update ItemTable set value = X'$(utf16_hex dark)' where key = 'selvaris_theme'"
store_fill "$data" 0
list_before=$(stored_text "$data" selvaris_encrypted_db)
start_window vault "$app"
xdotool type --delay 80 "$pin"
if ! wait_for "the workspace" 15 workspace_shown; then
  fail "the PIN opens the vault on a full store"
  case_abort
  finish "$name"
fi
wait_for "the unlock's notice to go" 15 no_notice || true

# save_refused WHAT: after a save, the error shows and no success notice with it.
save_refused() {
  if wait_for "the $1's notice" 30 notice_shown error; then
    pass "$1 on a full store shows the save's error"
    check "$1 on a full store shows no success notice" not notice_shown success
  else
    fail "$1 on a full store shows the save's error"
  fi
  wait_for "the notices to go" 15 no_notice || true
}

# add_credential: adds "Banco" through the editor; fails when the editor does not open.
add_credential() {
  click "${add_button[@]}"
  wait_for "the editor's title field to take the focus" 15 focus_ring "$title_ring" || return 1
  xdotool type --delay 80 "Banco"
  click "${add_user[@]}" && xdotool type --delay 80 "ana"
  click "${add_value[@]}" && xdotool type --delay 80 "b4nk-Pass!"
  click "${add_save[@]}"
}

if add_credential; then
  save_refused "an add"
else
  fail "the editor opens for an add"
fi

click "${card_edit[@]}"
if wait_for "the editor's title field to take the focus" 15 focus_ring "$edit_title_ring"; then
  click "${edit_value[@]}" && xdotool key ctrl+a && xdotool type --delay 80 "a-much-longer-password-than-before"
  click "${edit_save[@]}"
  save_refused "an edit"
else
  fail "the editor opens for an edit"
fi

click "${theme_button[@]}"
if wait_for "the toggle's notice" 30 notice_shown error; then
  pass "a theme toggle on a full store shows its error"
  check "a theme toggle on a full store does not say it switched" not notice_shown info
else
  fail "a theme toggle on a full store shows its error"
fi
close_window
check "the stored list is the one stored before" test "$(stored_text "$data" selvaris_encrypted_db)" = "$list_before"
check "the stored theme is the one stored before" test "$(stored_text "$data" selvaris_theme)" = dark

# --- A vault under the legacy keys alone, its sealed list more than half the quota: the
# start-up's copy of it finds no room, and the unlock screen still takes its PIN.
data=$WORK/legacy
start_window create-legacy "$app"
close_window
big_items=$(node -e 'process.stdout.write(JSON.stringify([{ ...JSON.parse(process.argv[1])[0], history: "h".repeat(2_200_000) }]))' "$items")
store_put "$data" ov_canary "$(seal "$pin" "$(check_text)")"
store_put "$data" ov_encrypted_db "$(seal "$pin" "$big_items")"
start_window legacy "$app"
check "the start-up's copy of the legacy list found no room" test -z "$(stored_hex "$data" selvaris_encrypted_db)"
xdotool type --delay 80 "$pin"
if wait_for "the workspace" 30 workspace_shown; then
  pass "the PIN opens a legacy vault with no room for its copy"
  wait_for "the unlock's notice to go" 15 no_notice || true
  if add_credential; then
    check "an add in the legacy vault is saved" wait_for "the add's notice" 30 notice_shown success
  else
    fail "the editor opens for an add in the legacy vault"
  fi
else
  fail "the PIN opens a legacy vault with no room for its copy"
fi
close_window
saved_titles=$(stored_text "$data" selvaris_encrypted_db | node "$LIB_DIR/window/open-envelope.mjs" "$pin" |
  node -e 'console.log(JSON.parse(require("fs").readFileSync(0, "utf8")).map((i) => i.title).join(","))' 2>/dev/null || true)
check "the current list holds the vault and the add (titles: $saved_titles)" test "$saved_titles" = "Correo Personal,Banco"

finish "$name"
