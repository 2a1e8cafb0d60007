#!/usr/bin/env bash
# Runs the Windows build under Wine on a virtual X server of its own: every
# test program of the suite (the window tests too), then end-to-end checks of
# velmora.exe itself: ver, help, its own path, merge and split byte for byte
# (also from a folder whose path is longer than 260 characters), and window
# starts whose command runs through Wine's cmd.exe, one of them passing quoted
# values to a program that prints what it received. Builds first with
# scripts/build-windows.sh unless VELMORA_SKIP_BUILD=1. Every Wine run has a
# timeout; a failed check is reported on standard error and fails the script.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${VELMORA_WINDOWS_BUILD:-$root/build-windows}
failures=0

log() { echo "[test-windows] $*" >&2; }
fail() {
  echo "[test-windows] FAIL: $*" >&2
  failures=$((failures + 1))
}

build_start=$SECONDS
if [ "${VELMORA_SKIP_BUILD:-}" != 1 ]; then scripts/build-windows.sh </dev/null; fi
start=$SECONDS
[ -x "$build/velmora.exe" ] || { log "no $build/velmora.exe"; exit 1; }

export WINEPREFIX=$build/wine-prefix
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEDEBUG=-all
unset WINELOADERNOEXEC WAYLAND_DISPLAY
work=$(mktemp -d "${TMPDIR:-/tmp}/velmora-windows-XXXXXX")

Xvfb -displayfd 9 -screen 0 1280x1024x24 -nolisten tcp 9>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
cleanup() {
  # Wine goes first, so that nothing of it sees the X server vanish.
  timeout 30 wineserver -k 2>/dev/null || true
  timeout 30 wineserver -w 2>/dev/null || true
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || { log "Xvfb did not start: $(cat "$work/xvfb.log")"; exit 1; }
export DISPLAY=:$(head -n1 "$work/display")

if [ ! -f "$WINEPREFIX/.velmora-ready" ]; then
  log "creating the Wine prefix $WINEPREFIX"
  rm -rf "$WINEPREFIX"
  timeout 300 wine wineboot -i >"$work/wineboot.log" 2>&1 || { cat "$work/wineboot.log" >&2; exit 1; }
  timeout 120 wineserver -w || true
  # Without Wine's own fonts text in title bars draws wrongly.
  cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
  touch "$WINEPREFIX/.velmora-ready"
fi
# The Wine server and its system programs (services.exe, explorer.exe, ...)
# keep the standard output of the program that started them open until they
# end: started here with nothing to hold, and kept for the whole run, they
# never hold a test's output (which ctest would wait for), and every later
# start is quicker.
wineserver -p </dev/null >/dev/null 2>&1
# A crashing program must not wait for someone to close Wine's crash dialog.
timeout 60 wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1 \
  || log "could not switch off the crash dialog"
log "Wine prefix ready after $((SECONDS - start)) s"

# --- The test suite ------------------------------------------------------------
suite_start=$SECONDS
if ctest --test-dir "$build" --output-on-failure --no-tests=error -j"$(nproc)" --timeout 300 </dev/null >&2; then
  log "test suite passed under Wine in $((SECONDS - suite_start)) s"
else
  fail "test suite under Wine (see the output above)"
fi

# --- velmora.exe end to end ----------------------------------------------------
e2e_start=$SECONDS
exe=$build/velmora.exe
windows_path() { printf 'Z:%s' "$1" | tr / '\\'; }

# run_wine <folder> <program> <args...>: out, err and rc of one console run.
run_wine() {
  local dir=$1
  shift
  set +e
  (cd "$dir" && timeout -k 5 60 wine "$@" </dev/null >"$work/out" 2>"$work/err")
  rc=$?
  set -e
}
expect_run() {  # <what> <expected rc> <expected stdout> <expected stderr>
  if [ "$rc" != "$2" ]; then fail "$1: exit code $rc, expected $2 (stderr: $(cat "$work/err"))"; return; fi
  if [ "$(cat "$work/out"; echo .)" != "$3." ]; then fail "$1: stdout was [$(cat -A "$work/out")]"; fi
  if [ "$(cat "$work/err"; echo .)" != "$4." ]; then fail "$1: stderr was [$(cat -A "$work/err")]"; fi
}

mkdir -p "$work/app"
cp "$exe" "$work/app/velmora.exe"

run_wine "$work/app" ./velmora.exe ver
expect_run "ver" 0 $'0.5.0\r\n' ""

run_wine "$work/app" ./velmora.exe help
usage_lines=$(tr -d '\r' <"$work/out" | wc -l)
if [ "$rc" != 0 ] || [ "$usage_lines" != 17 ] || [ "$(head -n1 "$work/out")" != $'Usage: Velmora [<command> [<options>]]\r' ]; then
  fail "help: exit code $rc, $usage_lines lines: $(head -n3 "$work/out")"
fi

# The executable knows its own full path: naming it as the output is refused.
run_wine "$work" app/velmora.exe ver -e "$(windows_path "$work/app/velmora.exe")"
if [ "$rc" != 1 ] || [ "$(cat "$work/err")" != $'Error: Can NOT overwrite the executable itself.\r' ]; then
  fail "own path: exit code $rc, stderr [$(cat -A "$work/err")]"
fi

# merge then split gives back the plain executable and the definition.
definition='{"gui":[{"label":"Merged","button":"Go","command":"echo merged","components":[]}]}'
printf '%s' "$definition" >"$work/app/definition.json"
run_wine "$work/app" ./velmora.exe merge -j definition.json -e merged.exe
expect_run "merge" 0 "Importing a json file... ($(windows_path "$work/app/definition.json"))"$'\r\n'"Generated an executable. ($(windows_path "$work/app/merged.exe"))"$'\r\n' ""
run_wine "$work/app" ./merged.exe split -j split.json -e plain.exe
if [ "$rc" != 0 ]; then fail "split: exit code $rc (stderr: $(cat "$work/err"))"; fi
cmp -s "$work/app/velmora.exe" "$work/app/plain.exe" || fail "split: plain.exe differs from the executable merged"
if [ "$(tr -d ' \r\n' <"$work/app/split.json" 2>/dev/null)" != "$(printf '%s' "$definition" | tr -d ' ')" ]; then
  fail "split: the definition came back as [$(cat "$work/app/split.json" 2>/dev/null)]"
fi

# A folder path past 260 characters: the executable still finds itself whole,
# so the default output lands beside it and the embedded block is read back.
long=$work/long
for _ in $(seq 12); do long=$long/a-folder-with-a-rather-long-name; done
mkdir -p "$long"
cp "$work/app/merged.exe" "$long/merged.exe"
run_wine "$long" ./merged.exe split -f -j "$(windows_path "$work/long.json")"
if [ "$rc" != 0 ] || ! cmp -s "$long/merged.exe.new" "$work/app/velmora.exe"; then
  fail "long path (${#long} characters): exit code $rc, stdout [$(cat "$work/out")], stderr [$(cat "$work/err")]"
fi

# --- Files: no path leads to writing over the executable, nothing is written
# where it may not be, a folder is no JSON file, and no executable is made
# that could not be read back. ------------------------------------------------
files=$work/files
mkdir -p "$files/app" "$files/folder"
cp "$work/app/merged.exe" "$files/app/merged.exe"
ln -s app "$files/here"
ln "$files/app/merged.exe" "$files/app/hard.exe"
expect_refusal() {  # <what>: the last run refused to write over the running executable
  if [ "$rc" != 1 ] || [ "$(cat "$work/err")" != $'Error: Can NOT overwrite the executable itself.\r' ]; then
    fail "$1: exit code $rc, stderr [$(cat -A "$work/err")]"
  fi
  cmp -s "$files/app/merged.exe" "$work/app/merged.exe" || fail "$1: the executable was changed"
  cmp -s "$files/app/hard.exe" "$work/app/merged.exe" || fail "$1: its hard link was changed"
  [ ! -e "$files/app/merged.exe.new" ] || fail "$1: an executable was written"
  rm -f "$files/app/merged.exe.new"
}
run_wine "$files" app/merged.exe split -f -j "$(windows_path "$files/here/merged.exe")"
expect_refusal "split -j through a linked folder"
run_wine "$files/app" ./merged.exe split -f -j hard.exe
expect_refusal "split -j onto a hard link"
run_wine "$files/app" ./merged.exe split -f -j out.json -e MERGED.EXE
expect_refusal "split -e in other letter case"
run_wine "$files/app" ./merged.exe merge -f -j ../../app/definition.json -e "$(windows_path "$files/here/hard.exe")"
expect_refusal "merge -e onto a hard link through a linked folder"

run_wine "$files/app" ./merged.exe merge -j ../folder -e out.exe
expect_run "merge -j of a folder" 1 "" "Error: Failed to open $(windows_path "$files/folder")"$'\r\n'

printf '{"old":1}' >"$files/read-only.json"
chmod 444 "$files/read-only.json"
run_wine "$files/app" ./merged.exe split -f -j ../read-only.json -e ../plain.exe
expect_run "split -j onto a read-only file" 1 $'Extracting JSON data from the executable...\r\n' "Failed to save json file."
[ "$(cat "$files/read-only.json")" = '{"old":1}' ] || fail "split -j onto a read-only file: it was replaced"
[ -z "$(find "$files" -name '*.velmora-save')" ] || fail "split -j onto a read-only file: a temporary file stayed"

# Padded to the length from which no block after it is read back.
cp "$exe" "$files/padded.exe"
truncate -s 20000000 "$files/padded.exe"
run_wine "$files" ./padded.exe merge -f -j "$(windows_path "$work/app/definition.json")" -e out.exe
expect_run "merge of a padded executable" 1 "Importing a json file... ($(windows_path "$work/app/definition.json"))"$'\r\n' \
  $'Error: Unexpected exe size. (20000000)\r\n'
[ ! -e "$files/out.exe" ] || fail "merge of a padded executable: an executable was written"
run_wine "$files" ./padded.exe split -f -e out.exe
expect_run "split of a padded executable" 0 $'The executable has no json data.\r\n' ""

# Window start: the definition beside the executable, started from another
# folder; the run button's command goes through cmd.exe.
visible_window() {  # <pid> [<name pattern>]: id of a visible window of that process
  xdotool search --all --onlyvisible --pid "$1" --name "${2:-.}" 2>/dev/null | head -n1
}
wait_for() {  # <seconds> <command...>: true once the command succeeds
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.2
  done
}
focused_on() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
press() {  # <window> <keys...>: once the window has the keyboard
  xdotool windowfocus "$1" 2>/dev/null || true
  wait_for 10 focused_on "$1" || log "window $1 did not get the keyboard"
  xdotool key "${@:2}"
}
log_has() { grep -qF -- "$2" "$1"; }
has_window() { [ -n "$(visible_window "$@")" ]; }
no_window() { [ -z "$(visible_window "$@")" ]; }
has_ended() {  # an ended child stays a zombie until it is waited for
  [ ! -e "/proc/$1/status" ] || grep -q '^State:[[:space:]]*Z' "/proc/$1/status" 2>/dev/null
}
window_output() {  # <name>: the console output of a window run, for a failure report
  log "window $1 console output:"
  cat "$work/window-$1/out" "$work/window-$1/err" >&2
}

# window_run <name> <run keys> <box title> <console lines expected...>: starts
# $work/window-<name>/app/velmora.exe (its definition beside it) from another
# folder, presses the run button with the keys given, expects the box and the
# console lines, then closes the box and the window; the program must then
# end by itself. Its console output stays in $work/window-<name>/out.
window_run() {
  local name=$1 run_keys=$2 box=$3
  shift 3
  local dir=$work/window-$name failures_before=$failures
  mkdir -p "$dir/cwd"
  # Started without a timeout wrapper, so that $! is the Windows process
  # itself (its windows carry that pid); a watchdog stands in for the timeout.
  cd "$dir/cwd"
  wine ../app/velmora.exe </dev/null >"$dir/out" 2>"$dir/err" &
  local pid=$!
  cd "$root"
  (exec >/dev/null 2>&1; sleep 120; kill -9 "$pid") &
  local watchdog=$!
  local frame=""
  if wait_for 30 log_has "$dir/out" "[UpdatePanel]" && wait_for 30 has_window "$pid"; then
    frame=$(visible_window $pid)
    press "$frame" $run_keys
    wait_for 30 log_has "$dir/out" "[RunCommand] Command:" || fail "window $name: pressing $run_keys started no run"
  fi
  local box_window=""
  if wait_for 30 has_window "$pid" "^$box\$"; then
    box_window=$(visible_window "$pid" "^$box\$")
  fi
  for line in "$@"; do
    wait_for 5 log_has "$dir/out" "$line" || fail "window $name: no console line [$line]"
  done
  # The echo passes the child's own line ends on: one CR before each LF.
  if grep -q $'\r\r' "$dir/out"; then fail "window $name: the echo doubled a carriage return"; fi
  [ -n "$box_window" ] || fail "window $name: no \"$box\" box"
  [ -f "$dir/app/gui_config.json" ] || fail "window $name: gui_config.json not beside the executable"
  [ ! -e "$dir/cwd/gui_config.json" ] || fail "window $name: gui_config.json in the start folder"
  # Close the box, then the window; the program must then end by itself.
  log "window $name: process $pid, window ${frame:-none}, box ${box_window:-none}"
  if [ -n "$box_window" ]; then press "$box_window" Return; fi
  if [ -n "$frame" ] && wait_for 10 no_window "$pid" "^$box\$"; then
    press "$frame" alt+F4
  fi
  if ! wait_for 20 has_ended "$pid"; then
    fail "window $name: still running after its window was closed"
    kill "$pid" 2>/dev/null || true
  fi
  wait "$pid" 2>/dev/null || true
  kill "$watchdog" 2>/dev/null || true
  wait "$watchdog" 2>/dev/null || true
  if [ "$failures" -gt "$failures_before" ]; then window_output "$name"; fi
}

# window_case <name> <exit_success> <show_last_line> <box title> <console line expected>
window_case() {
  local name=$1 exit_success=$2 show_last=$3 box=$4 expected=$5
  local dir=$work/window-$name
  mkdir -p "$dir/app"
  cp "$exe" "$dir/app/velmora.exe"
  printf '{"gui":[{"label":"Wine check","button":"Run","command":"echo velmora-cmd-ok & exit 3",'`
         `'"check_exit_code":true,"exit_success":%s,"show_last_line":%s,"components":[]}]}' \
    "$exit_success" "$show_last" >"$dir/app/gui_definition.json"
  # The run button is the only control, so it has the focus.
  window_run "$name" space "$box" \
    "[RunCommand] Command: echo velmora-cmd-ok & exit 3" "velmora-cmd-ok " "$expected"
}
window_case success 3 true Success "[UpdatePanel] Lable: Wine check"
window_case exit-code 0 false Error "[RunCommand] Error: Invalid exit code (3)"

# A child's error text that ends in its own CR LF: the console line carries
# it once, as written, and then the line's own end.
error_line_case() {
  local name=error-line dir=$work/window-error-line
  mkdir -p "$dir/app"
  cp "$exe" "$dir/app/velmora.exe"
  printf '{"gui":[{"label":"Warning","button":"Run","command":"echo warning 1>&2","components":[]}]}' \
    >"$dir/app/gui_definition.json"
  window_run "$name" space Error "[RunCommand] Error: warning "
  local expected=$'[RunCommand] Error: warning \r\n\r\n' content
  content=$(cat "$dir/out"; echo .)
  if [[ "$content" != *"$expected"* ]]; then
    fail "window $name: the error line was not the child's text and one line end"
    window_output "$name"
  fi
}
error_line_case

# --- Quoted values from a real window ----------------------------------------
# The command begins with a quoted program path (a folder with a space beside
# the executable) and passes quoted values that cmd.exe or the program's
# runtime could misread: each must arrive as typed, one argument each, and
# "& echo INJECTED &" inside a value must stay text.
quoting_case() {
  local name=quoting dir=$work/window-quoting
  local printer=$build/tests/windows/print_arguments.exe
  if [ ! -f "$printer" ]; then fail "window $name: no $printer"; return; fi
  mkdir -p "$dir/app/arg printer"
  cp "$exe" "$dir/app/velmora.exe"
  cp "$printer" "$dir/app/arg printer/print arguments.exe"
  local values=(plain 'hello world' '' 'D:\data\' 'two at the end\\' 'C:\' 'say "hi"' 'a\"b'
                'x" & echo INJECTED & echo "')
  local components="" command='\"arg printer\\print arguments.exe\"' expected="" i=0 value
  for value in "${values[@]}"; do
    i=$((i + 1))
    local json=${value//\\/\\\\}
    json=${json//\"/\\\"}
    components+="${components:+,}{\"type\":\"text\",\"label\":\"v$i\",\"id\":\"v$i\",\"default\":\"$json\",\"add_quotes\":true}"
    command+=" %v$i%"
    expected+="$i:[$value]"$'\n'
  done
  expected+="$((i + 1)):[last]"$'\n'
  printf '{"gui":[{"label":"Quoting","button":"&Run","command":"%s last","check_exit_code":true,"components":[%s]}]}' \
    "$command" "$components" >"$dir/app/gui_definition.json"
  # The text fields take the focus; the button's mnemonic presses it from anywhere.
  local before=$failures
  window_run "$name" alt+r Success '[RunCommand] Command: "arg printer\print arguments.exe" "plain"'
  local after_run=$failures received
  received=$(tr -d '\r' <"$dir/out" | grep -E '^[0-9]+:\[' || true)
  if [ "$received"$'\n' != "$expected" ]; then
    fail "window $name: the program received [$received], expected [$expected]"
  fi
  if tr -d '\r' <"$dir/out" | grep -qx 'INJECTED *'; then fail "window $name: a value ran a command of its own"; fi
  # (window_run has shown the output already when it failed)
  if [ "$failures" -gt "$after_run" ] && [ "$after_run" -eq "$before" ]; then window_output "$name"; fi
}
quoting_case

log "end-to-end checks of velmora.exe took $((SECONDS - e2e_start)) s"
log "Windows tests took $((SECONDS - start)) s, with the build $((SECONDS - build_start)) s"
if [ "$failures" -gt 0 ]; then
  log "$failures check(s) failed"
  exit 1
fi
log "all passed"
