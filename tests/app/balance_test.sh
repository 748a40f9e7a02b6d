#!/usr/bin/env bash
# The balance mode end to end, kept short: two chapters, two runs each, 60 game seconds a run.
# Checks that the table, the per-run lines and the chart are written, that the same seeds give
# the same table, and that a range that is not one is refused.
set -euo pipefail
globbit="$1/app/globbit"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

for out in first second; do
    "$globbit" --balance --chapters 1-2 --runs 2 --seconds 60 --jobs 2 --seed 7 --data-dir "$work/data" \
        --out "$work/$out" >"$work/$out.log" 2>&1 || { cat "$work/$out.log" >&2; fail "balance run $out"; }
    for file in balance.md runs.csv winrate.png; do
        [[ -s "$work/$out/$file" ]] || fail "$out: $file not written"
    done
done
cmp -s "$work/first/balance.md" "$work/second/balance.md" || {
    diff "$work/first/balance.md" "$work/second/balance.md" >&2
    fail "the same seeds gave another table"
}
grep -q '^| 1 | 2 | ' "$work/first/balance.md" || fail "no row for chapter 1 with 2 runs"
grep -q '^| 2 | 2 | ' "$work/first/balance.md" || fail "no row for chapter 2 with 2 runs"
[[ $(wc -l <"$work/first/runs.csv") -eq 5 ]] || fail "runs.csv: a header and four runs expected"
[[ $(head -c 8 "$work/first/winrate.png" | od -An -tx1 | tr -d ' \n') == 89504e470d0a1a0a ]] ||
    fail "winrate.png is not a PNG"
# Without --out the results go to balance/ in the data folder.
"$globbit" --balance --chapters 1 --runs 1 --seconds 5 --jobs 1 --data-dir "$work/data" >/dev/null 2>&1 ||
    fail "balance run into the data folder"
[[ -s "$work/data/balance/balance.md" ]] || fail "no table in the data folder's balance/"
# --assets reaches the workers: chapter 1's crowd made unkillable, so the minute ends with no kill
# (the shipped tables give hundreds). A crowd made deadly instead depended on how well the bot
# kites with its first card, which any skill or chapter tuning moves.
cp -r "$(dirname "$0")/../../assets" "$work/assets"
sed -i '/"Type": "Chapter1_/{s/"HitPoint": [0-9.]*/"HitPoint": 1000000.0/}' "$work/assets/Configs.json"
"$globbit" --balance --chapters 1 --runs 1 --seconds 60 --jobs 1 --data-dir "$work/data" --assets "$work/assets" \
    --out "$work/tough" >/dev/null 2>&1 || fail "balance run with --assets"
grep -q '^| 1 | 1 | 0 % | - | 0 | [0-9]* | 0 | ' "$work/tough/balance.md" || {
    cat "$work/tough/balance.md" >&2
    fail "the workers did not play the tables of --assets"
}
if "$globbit" --balance --chapters 3-1 --out "$work/bad" >/dev/null 2>&1; then fail "--chapters 3-1 accepted"; fi
echo "balance mode: ok"
