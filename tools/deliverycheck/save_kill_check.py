#!/usr/bin/env python3
"""Kills the game with SIGKILL at random moments and checks its save store after every kill.

Half the kills hit a first launch (a fresh data folder), half a game that goes on from the
last one. After each kill: the store passes PRAGMA integrity_check; a marked install has its
100 starter coins and its ids; nothing acknowledged went back (the ids never change, the total
play time never decreases); the two stored report lists are JSON arrays of equal length.

    python3 tools/deliverycheck/save_kill_check.py [--kills 1000] [--build build/release]
"""
import argparse
import json
import os
import random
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


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build/release")
    parser.add_argument("--kills", type=int, default=1000)
    parser.add_argument("--seed", type=int, default=1)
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
            if not first:
                for key in ("quorva_id", "play_id", "user_create_time"):
                    if key in last and rows.get(key) != last[key]:
                        lost += 1
                if rows.get("UserRealRunTime", 0) < last.get("UserRealRunTime", 0):
                    lost += 1
                last = rows
            else:
                shutil.rmtree(data, ignore_errors=True)
        print(f"kills {args.kills}: corrupt stores {corrupt}, acknowledged values lost {lost}, "
              f"marked installs without starter values {broken_first}, report lists out of step {uneven}; "
              f"play time reached {last.get('UserRealRunTime', 0):.1f} s, coins {last.get('Coin')}")
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
