#!/usr/bin/env bash
# A save on a full disk, then the disk freed: the progress must still be there. Needs root (a
# 2 MiB tmpfs is mounted for the run and unmounted at the end, whatever happens).
#   bash tools/deliverycheck/full_disk_check.sh [build/release]
set -euo pipefail
build="${1:-build/release}"
game="$(realpath "$build/app/globbit")"
mnt="$(mktemp -d /tmp/globbit-fulldisk-XXXXXX)"
mount -t tmpfs -o size=2m tmpfs "$mnt"
trap 'umount "$mnt"; rmdir "$mnt"' EXIT
data="$mnt/game"
show() {
  sqlite3 "$data/save.db" "SELECT key, value FROM kv WHERE key IN ('Coin','quorva_id','UserRealRunTime')" | tr '\n' ' '
  echo
}
"$game" --host sim --data-dir "$data" --seconds 30 >/dev/null 2>&1
sqlite3 "$data/save.db" "UPDATE kv SET value = 4321 WHERE key = 'Coin'"
echo "before:      $(show)"
# Fill the disk to the last byte.
dd if=/dev/zero of="$mnt/filler" bs=4k >/dev/null 2>&1 || true
echo "disk full:   $(df --output=avail "$mnt" | tail -1) KiB free"
"$game" --host sim --data-dir "$data" --seconds 30 >"$mnt/../globbit-fulldisk-run.txt" 2>&1 || true
grep -m1 -E "SaveStore.*(copy of its values|moved aside)" "$mnt/../globbit-fulldisk-run.txt" || true
echo "moved aside: $(ls "$data" | grep -c corrupt || true) file(s)"
rm -f "$mnt/filler"
"$game" --host sim --data-dir "$data" --seconds 30 >/dev/null 2>&1
echo "space again: $(show)"
echo "UserInfo reports on the freed disk: $(grep -c 'SendReport--->UserInfo' "$data/globbit.log" || true) in the whole log"
rm -f "$mnt/../globbit-fulldisk-run.txt"
