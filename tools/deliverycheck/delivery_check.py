#!/usr/bin/env python3
"""Reports made by the game against reports stored by the reference backend.

For every fault mode of globbit-backend, and for a backend killed (SIGKILL) and restarted every
few seconds, the game runs headless with the simulated phone host on a fresh data folder; then
it is started again against a healthy backend until its store holds no undelivered report.
Every report the game made (its "SendReport" log lines) is matched with the backend's rows by
event and params: lost = made but never stored, duplicates = stored more than made.

The backend listens on a free port of its own, and the game is pointed at it by a settings file
of its own (--settings): on a shared machine other games talk to the usual local port, and their
reports once counted here as duplicates. Rows of any other install that still arrive are shown
as "other" and left out of the comparison.

    python3 tools/deliverycheck/delivery_check.py [--build build/release] [--seconds 600]
"""
import argparse
import base64
import collections
import json
import os
import re
import shutil
import signal
import socket
import sqlite3
import subprocess
import sys
import tempfile
import time

FAULTS = ["none", "refuse", "http500", "bad-base64", "bad-envelope", "result500"]
PORT = 0  # set by main: a free port, the "local" server of the game's settings file
SETTINGS = ""  # the game's settings file, pointing "local" at PORT


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def write_settings(folder, port):
    with open(os.path.join("assets", "settings", "service.json"), encoding="utf-8") as shipped:
        settings = json.load(shipped)
    settings["servers"]["local"] = f"http://127.0.0.1:{port}/Globbit/"
    path = os.path.join(folder, "service.json")
    with open(path, "w", encoding="utf-8") as out:
        json.dump(settings, out)
    return path


def start_backend(build, db, fault):
    process = subprocess.Popen(
        [os.path.join(build, "server", "globbit-backend"), "--port", str(PORT), "--db", db, "--fault", fault],
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(0.3)
    if process.poll() is not None:
        raise RuntimeError(f"the backend did not start on port {PORT}")
    return process


def stop(process, sig=signal.SIGTERM):
    if process.poll() is None:
        process.send_signal(sig)
        process.wait()


def run_game(build, data, seconds, frame_dt=1.0 / 60.0):
    subprocess.run([os.path.join(build, "app", "globbit"), "--host", "sim", "--data-dir", data,
                    "--settings", SETTINGS, "--seconds", str(seconds), "--seed", "7", "--frame-dt", str(frame_dt)],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)


def pending(data):
    """Undelivered reports in the game's store: one row each (and an older version's list)."""
    db = sqlite3.connect(os.path.join(data, "save.db"))
    rows = db.execute("SELECT COUNT(*) FROM kv WHERE key >= 'MSGROW:' AND key < 'MSGROW;'").fetchone()[0]
    old = db.execute("SELECT value FROM kv WHERE key = 'MSGLIST'").fetchone()
    db.close()
    return rows + (len(json.loads(old[0])) if old else 0)


LINE = re.compile(r"SendReport--->([^-]+)--->[^ ]*?--->([A-Za-z0-9+/=]*)$")


def made(data):
    counter = collections.Counter()
    with open(os.path.join(data, "globbit.log"), encoding="utf-8", errors="replace") as log:
        for line in log:
            found = LINE.search(line.rstrip("\n"))
            if found:
                params = base64.b64decode(found.group(2)).decode("utf-8", "replace")
                counter[(found.group(1), params)] += 1
    return counter


def stored(db_path):
    """(event, params) of every stored report, and the install ("user") of each row."""
    db = sqlite3.connect(db_path)
    rows = db.execute("SELECT event, params, user FROM reports WHERE event != 'index/getConfig'").fetchall()
    db.close()
    return rows


def drain(build, folder, data, db):
    backend = start_backend(build, db, "none")
    try:
        for _ in range(8):
            if pending(data) == 0:
                break
            # Small frames, so that answers arrive before the program ends; the last report
            # of a launch (a banner at 30 s) has 5 s to go out.
            run_game(build, data, 35, 0.001)
    finally:
        stop(backend)


def compare(data, db):
    created, rows = made(data), stored(db)
    # This game's installs are the users of the rows it made; anything else came from elsewhere.
    own = {user for event, params, user in rows if (event, params) in created}
    kept = collections.Counter((event, params) for event, params, user in rows if user in own)
    other = len(rows) - sum(kept.values())
    lost = sum(max(0, n - kept[k]) for k, n in created.items())
    duplicates = sum(max(0, n - created[k]) for k, n in kept.items())
    return sum(created.values()), sum(kept.values()), lost, duplicates, pending(data), other


def fault_run(build, folder, fault, seconds):
    data, db = os.path.join(folder, fault, "game"), os.path.join(folder, fault, "reports.sqlite")
    os.makedirs(data)
    backend = start_backend(build, db, fault)
    try:
        run_game(build, data, seconds)
    finally:
        stop(backend)
    drain(build, folder, data, db)
    return compare(data, db)


def kill_run(build, folder, seconds, period):
    data, db = os.path.join(folder, "kill", "game"), os.path.join(folder, "kill", "reports.sqlite")
    os.makedirs(data)
    game = subprocess.Popen([os.path.join(build, "app", "globbit"), "--host", "sim", "--data-dir", data,
                             "--settings", SETTINGS, "--seconds", str(seconds), "--seed", "7"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    kills = 0
    backend = start_backend(build, db, "none")
    while game.poll() is None:
        time.sleep(period - 1.0)
        stop(backend, signal.SIGKILL)
        kills += 1
        time.sleep(1.0)  # down for a second
        backend = start_backend(build, db, "none")
    stop(backend)
    drain(build, folder, data, db)
    return compare(data, db) + (kills,)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build/release")
    parser.add_argument("--seconds", type=float, default=600, help="simulated seconds per fault run")
    parser.add_argument("--kill-seconds", type=float, default=36000, help="simulated seconds of the kill run")
    parser.add_argument("--kill-period", type=float, default=5.0, help="real seconds between backend kills")
    parser.add_argument("--faults", default=",".join(FAULTS),
                        help="comma-separated fault modes to run (empty: only the kill run)")
    parser.add_argument("--keep", action="store_true", help="keep the data folders and print where")
    args = parser.parse_args()
    folder = tempfile.mkdtemp(prefix="globbit-delivery-")
    try:
        global PORT, SETTINGS
        PORT = free_port()
        SETTINGS = write_settings(folder, PORT)
        print(f"{'mode':<14}{'made':>6}{'stored':>8}{'lost':>6}{'dups':>6}{'left':>6}{'other':>7}")
        for fault in filter(None, args.faults.split(",")):
            m, s, lost, dups, left, other = fault_run(args.build, folder, fault, args.seconds)
            print(f"{fault:<14}{m:>6}{s:>8}{lost:>6}{dups:>6}{left:>6}{other:>7}")
        m, s, lost, dups, left, other, kills = kill_run(args.build, folder, args.kill_seconds, args.kill_period)
        print(f"{'kill/restart':<14}{m:>6}{s:>8}{lost:>6}{dups:>6}{left:>6}{other:>7}   ({kills} kills)")
    finally:
        if args.keep:
            print(f"data kept in {folder}")
        else:
            shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
