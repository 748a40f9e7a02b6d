#!/usr/bin/env python3
"""Kills the game with SIGKILL at random moments and checks its save store after every kill.

Half the kills hit a first launch (a fresh data folder), half a game that goes on from the
last one. After each kill: the store passes PRAGMA integrity_check; a marked install has its
100 starter coins and its ids; nothing acknowledged went back (the ids never change, the total
play time never decreases); every stored report row is whole (an older version's two report
lists, if any, are JSON arrays of equal length).

    python3 tools/deliverycheck/save_kill_check.py [--kills 1000] [--build build/release]

--play-time-kills N measures the play time a kill costs: the game runs in a window (real time,
so its play time is the wall clock; needs DISPLAY, e.g. Xvfb) for a random 3-12 s and is
killed; lost = seconds alive - start-up to the first frame - play time gained in the store.

    python3 tools/deliverycheck/save_kill_check.py --kills 0 --play-time-kills 40
"""
import argparse
import json
import os
import random
import re
import statistics
import shutil
import signal
import sqlite3
import subprocess
import tempfile
import time


def values(path):
    db = sqlite3.connect(path)
    verdict = db.execute("PRAGMA integrity_check").fetchone()[0]
    has_table = db.execute("SELECT 1 FROM sqlite_schema WHERE name = 'kv'").fetchone() is not None
    # Killed before the table was made: an empty store, which the next start sets up.
    rows = dict(db.execute("SELECT key, value FROM kv").fetchall()) if has_table else {}
    db.close()
    return verdict, rows


def report_row_ok(value):
    """A stored report's row: {"type": name, "entry": {...}} with the entry's request."""
    try:
        row = json.loads(value)
    except (TypeError, ValueError):
        return False
    return isinstance(row, dict) and isinstance(row.get("type"), str) and isinstance(row.get("entry"), dict)


def startup_seconds(program, folder):
    """Median time from launch to the first frame drawn (not play time yet)."""
    times = []
    for i in range(3):
        out = subprocess.run([program, "--window", "--host", "sim", "--data-dir", os.path.join(folder, f"startup-{i}"),
                              "--exit-after-first-frame"], capture_output=True, text=True, check=True).stdout
        found = re.search(r"first frame drawn ([0-9.]+) ms", out)
        if found:
            times.append(float(found.group(1)) / 1000.0)
    return statistics.median(times) if times else 0.0


def stored_play_time(path):
    if not os.path.exists(path):
        return 0.0
    return float(values(path)[1].get("UserRealRunTime", 0.0))


def play_time_kills(program, folder, kills, rng):
    startup = startup_seconds(program, folder)
    data = os.path.join(folder, "play-time")
    path = os.path.join(data, "save.db")
    losses = []
    for _ in range(kills):
        before = stored_play_time(path)
        launched = time.monotonic()
        game = subprocess.Popen([program, "--window", "--host", "sim", "--data-dir", data],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(rng.uniform(3.0, 12.0))
        game.send_signal(signal.SIGKILL)
        game.wait()
        alive = time.monotonic() - launched
        losses.append(max(0.0, alive - startup - (stored_play_time(path) - before)))
    print(f"play-time kills {kills}: start-up {startup:.2f} s; play time lost per kill median "
          f"{statistics.median(losses):.2f} s, max {max(losses):.2f} s")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build/release")
    parser.add_argument("--kills", type=int, default=1000)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--play-time-kills", type=int, default=0,
                        help="also measure the play time lost per kill, in a window (needs DISPLAY)")
    args = parser.parse_args()
    rng = random.Random(args.seed)
    folder = tempfile.mkdtemp(prefix="globbit-kills-")
    program = os.path.join(args.build, "app", "globbit")
    corrupt = lost = broken_first = uneven = 0
    last = {}
    try:
        continuing = os.path.join(folder, "continuing")
        for kill in range(args.kills):
            first = kill % 2 == 0
            data = os.path.join(folder, f"first-{kill}") if first else continuing
            game = subprocess.Popen([program, "--host", "sim", "--data-dir", data, "--seconds", "100000",
                                     "--frame-dt", "0.001"],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            # First launches die within their first half second, where the start-up writes are.
            time.sleep(rng.uniform(0.0, 0.5) if first else rng.uniform(0.2, 1.5))
            game.send_signal(signal.SIGKILL)
            game.wait()
            path = os.path.join(data, "save.db")
            if not os.path.exists(path):
                continue
            verdict, rows = values(path)
            if verdict != "ok":
                corrupt += 1
                continue
            if "UserDataInit" in rows and not (rows.get("Coin") == 100 and rows.get("quorva_id")):
                broken_first += 1
            if ("MSGLIST" in rows) != ("MSGDATACLASSLIST" in rows) or (
                    "MSGLIST" in rows and len(json.loads(rows["MSGLIST"])) != len(json.loads(rows["MSGDATACLASSLIST"]))):
                uneven += 1
            for key, value in rows.items():
                if key.startswith("MSGROW:") and not report_row_ok(value):
                    uneven += 1
            if not first:
                for key in ("quorva_id", "play_id", "user_create_time"):
                    if key in last and rows.get(key) != last[key]:
                        lost += 1
                if rows.get("UserRealRunTime", 0) < last.get("UserRealRunTime", 0):
                    lost += 1
                last = rows
            else:
                shutil.rmtree(data, ignore_errors=True)
        if args.play_time_kills:
            play_time_kills(program, folder, args.play_time_kills, rng)
        if args.kills == 0:
            return
        print(f"kills {args.kills}: corrupt stores {corrupt}, acknowledged values lost {lost}, "
              f"marked installs without starter values {broken_first}, report lists or rows damaged {uneven}; "
              f"play time reached {last.get('UserRealRunTime', 0):.1f} s, coins {last.get('Coin')}")
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
