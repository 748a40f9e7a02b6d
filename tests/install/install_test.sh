#!/usr/bin/env bash
# Installs the build into a temporary prefix, moves the prefix elsewhere, and starts both
# programs from there with nothing pointing back at the build: no build or source path inside
# the installed programs, no GLOBBIT_* variable, another working folder. The game's headless
# run talks to the installed backend through a --settings file, so one run shows the data
# found, the settings option, the backend answering and the quiet console.
#
#   install_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail

build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/globbit-install-XXXXXX")
backend_pid=""
cleanup() {
  if [ -n "$backend_pid" ]; then kill "$backend_pid" 2>/dev/null || true; wait "$backend_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "install test: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$work/first" > "$work/install.log" || fail "cmake --install failed"
for file in bin/globbit bin/globbit-backend share/globbit/Configs.json share/globbit/settings/service.json \
            share/globbit/backend/settings.json share/globbit/ui/StartPanel.json share/globbit/sprites/coin.png \
            share/applications/globbit.desktop share/icons/hicolor/scalable/apps/globbit.svg; do
  [ -f "$work/first/$file" ] || fail "missing $file"
done
ls "$work/first/share/globbit/Audios/"*.wav > /dev/null || fail "no generated sounds installed"
grep -q "^Exec=\"$work/first/bin/globbit\" --window$" "$work/first/share/applications/globbit.desktop" \
  || fail "the desktop entry does not start the installed game"
[ ! -e "$work/first/share/globbit/globbit-asset-roots.txt" ] || fail "the build tree's list was installed"

# Relocate: the folder it was installed to is gone.
mv "$work/first" "$work/moved"
prefix="$work/moved"
# The programs' constant data must not name the trees (debug information may: it is not read).
# A sanitizer build is the exception: GCC writes each object's source path into the descriptors
# of its instrumented globals, whatever the prefix maps say, so the check runs on plain builds.
programs="globbit globbit-backend"
if grep -q '^GLOBBIT_SANITIZE:BOOL=ON$' "$build/CMakeCache.txt"; then programs=""; fi
for program in $programs; do
  objcopy -O binary --only-section=.rodata "$prefix/bin/$program" "$work/$program.rodata"
  for tree in "$build" "$source"; do
    if grep -aqF "$tree" "$work/$program.rodata"; then fail "$program names the build path $tree"; fi
  done
done

cd "$work"
unset GLOBBIT_DATA_DIR GLOBBIT_SETTINGS
export XDG_DATA_HOME="$work/xdg-data" XDG_STATE_HOME="$work/xdg-state" SDL_AUDIODRIVER=dummy

"$prefix/bin/globbit-backend" --port 0 --db "$work/reports.sqlite" > "$work/backend.out" 2>&1 &
backend_pid=$!
url=""
for _ in $(seq 100); do
  url=$(sed -n 's/^globbit-backend on \(http[^ ]*\).*/\1/p' "$work/backend.out")
  [ -n "$url" ] && break
  kill -0 "$backend_pid" 2>/dev/null || fail "the backend stopped: $(cat "$work/backend.out")"
  sleep 0.1
done
[ -n "$url" ] || fail "the backend did not start"

# The shipped service settings with the local server moved to this backend.
sed "s|\"local\": *\"[^\"]*\"|\"local\": \"${url}Globbit/\"|" "$prefix/share/globbit/settings/service.json" \
  > "$work/service.json"
grep -q "${url}Globbit/" "$work/service.json" || fail "could not point the settings at $url"

"$prefix/bin/globbit" --headless --host sim --seconds 4 --seed 3 --data-dir "$work/game" \
  --settings "$work/service.json" > "$work/game.out" 2>&1 || fail "the game failed: $(cat "$work/game.out")"
if grep -q "\[debug\]" "$work/game.out"; then fail "debug lines on the quiet console: $(head -5 "$work/game.out")"; fi
grep -q "packaged data: installed $prefix/share/globbit" "$work/game/globbit.log" \
  || fail "the log file does not show the installed data folder"
grep -q "\[debug\]" "$work/game/globbit.log" || fail "the log file lacks the debug record"

reports=$(sqlite3 "$work/reports.sqlite" "SELECT count(*) FROM reports")
[ "$reports" -gt 0 ] || fail "the backend stored no request from the game"

# --verbose brings the debug lines back to the console; a bad settings file stops the game at once.
"$prefix/bin/globbit" --seconds 0.1 --data-dir "$work/game" --settings "$work/service.json" --verbose \
  > "$work/verbose.out" 2>&1 || fail "the verbose run failed"
grep -q "\[debug\]" "$work/verbose.out" || fail "--verbose shows no debug lines"
echo '{"appKey": 1}' > "$work/bad.json"
status=0
GLOBBIT_SETTINGS="$work/bad.json" "$prefix/bin/globbit" --seconds 0.1 --data-dir "$work/game" \
  > "$work/bad.out" 2>&1 || status=$?
[ "$status" -eq 2 ] || fail "a bad settings file gave exit status $status"
grep -q "globbit: $work/bad.json: \"appKey\" must be a string" "$work/bad.out" \
  || fail "no clear message for the bad settings file: $(cat "$work/bad.out")"

echo "install test: installed, moved to $prefix, game and backend ran from there ($reports reports)"
