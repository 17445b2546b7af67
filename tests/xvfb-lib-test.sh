#!/usr/bin/env bash
# The window tests' own helpers, without a display: a case whose program ends at once is still
# started and waited for with its status; a failure with a long log is reported and the script
# goes on; a script that stops early names the command and line; a script cannot name a file
# from WORK before lib_init has made it. Usage: xvfb-lib-test.sh
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/xvfb-lib.sh"
WORK=$(mktemp -d "${TMPDIR:-/tmp}/diviv-lib.XXXXXX")
trap 'rm -rf "$WORK"' EXIT

ended=0
for i in $(seq 1 20); do
  case_start "quick$i" "$WORK/data$i" sh -c 'exit 2'
  case_wait
  [[ $CASE_STATUS == 2 ]] && ended=$((ended + 1))
done
check "20 cases whose program ended at once each ended with its status (got $ended)" test "$ended" = 20

# run_script NAME BODY: runs BODY as a script that sources the helpers; sets status and err.
run_script() {
  printf 'set -euo pipefail\nsource %q\n%s\n' "$here/xvfb-lib.sh" "$2" >"$WORK/$1.sh"
  status=0
  bash "$WORK/$1.sh" >"$WORK/$1.out" 2>"$WORK/$1.err" || status=$?
}
run_script long-log "$(printf '%s\n' 'CASE_DIR=$(dirname "$0")/long' 'mkdir -p "$CASE_DIR" && seq 1 200000 >"$CASE_DIR/app.err"' \
  'fail "a check" >/dev/null' 'echo went on')"
check "a failure whose log is long is reported and the script goes on" grep -qx "went on" "$WORK/long-log.out"
run_script broken "$(printf '%s\n' 'step() { cat "$(dirname "$0")/missing" >/dev/null; }' 'step' 'echo went on')"
check "a failing step ends its script with the step's status (got $status)" test "$status" = 1
check "a failing step names its command and line" grep -qxF 'stopped: `cat "$(dirname "$0")/missing" > /dev/null` exited 1 at '"$WORK/broken.sh:3" "$WORK/broken.err"
check "a failing step names the call that led there" grep -qxF "  in step, called from $WORK/broken.sh:4" "$WORK/broken.err"
# A run's own files are named from WORK once lib_init has made it; before, the name would be a
# file at the root that every run beside it shares.
run_script early-work "$(printf '%s\n' 'echo "$WORK/drags"')"
check "a path named from WORK before lib_init stops the script (got $status)" \
  grep -q 'WORK: unbound variable' "$WORK/early-work.err"
finish "Window test helpers"
