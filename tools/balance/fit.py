#!/usr/bin/env python3
"""Chapter tuning helper: candidate data folders and one logistic fit of the balance bot's runs.

    # a candidate: assets/ linked, Configs.json from configgen with other chapter figures
    python3 tools/balance/fit.py make /tmp/tune/c1 --hp 1,9,20,... --speed 1,1.74,...
    # play it on tuning seeds (never the verification seeds), one folder per sweep
    globbit --balance --chapters 2-10 --runs 24 --seed 25000 --assets /tmp/tune/c1/assets \
        --out /tmp/tune/c1/s25000
    # fit every sweep found under the given candidates and propose figures for the aims
    python3 tools/balance/fit.py fit /tmp/tune/base /tmp/tune/c1 [--propose]

The model: logit(win) = level of the chapter + b * ln(hit points) + c * run speed, one level per
chapter and one slope each shared by all chapters (a chapter's kinds and boss differ, the levers act
alike). Attack is left out: it is the weakest lever and this helper does not move it. A proposal
moves each chapter from the first candidate's figures to its aim, half of the logit change from
hit points and half from speed (`--smooth` evens each change with its neighbours'; hit points must
still rise every chapter for every kind, grunts included, which the proposal does not check). Forty runs a chapter are about +-7 points, so fit over every sweep.
"""

import argparse
import csv
import json
import math
import os
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools" / "configgen"))
import configgen  # noqa: E402

AIMS = [100, 92, 84, 75, 65, 55, 45, 35, 25, 12]
CHAPTERS = 10
GRUNT_ROW = 3  # a kind with the full chapter factors; grunts take the square root of hit points


def floats(text):
    values = [float(x) for x in text.split(",")]
    if len(values) != CHAPTERS:
        raise SystemExit(f"need {CHAPTERS} comma-separated figures, got {len(values)}")
    return values


def make(folder, hp, speed):
    folder = pathlib.Path(folder)
    assets = folder / "assets"
    assets.mkdir(parents=True, exist_ok=True)
    for entry in (ROOT / "assets").iterdir():
        link = assets / entry.name
        if entry.name != "Configs.json" and not link.exists():
            os.symlink(entry, link)
    if hp:
        configgen.CHAPTER_HP[:] = hp
    if speed:
        configgen.CHAPTER_SPEED[:] = speed
    (assets / "Configs.json").write_text(configgen.render(configgen.build()), encoding="utf-8")
    (folder / "figures.json").write_text(
        json.dumps({"hp": configgen.CHAPTER_HP, "speed": configgen.CHAPTER_SPEED}), encoding="utf-8")
    print(assets)


def figures(folder):
    return json.loads((pathlib.Path(folder) / "figures.json").read_text(encoding="utf-8"))


def runs(folders):
    rows = []  # (chapter index, ln hp, speed, won)
    for folder in folders:
        fig = figures(folder)
        for sheet in sorted(pathlib.Path(folder).glob("*/runs.csv")):
            with open(sheet, newline="", encoding="utf-8") as handle:
                for line in csv.DictReader(handle):
                    c = int(line["chapter"]) - 1
                    rows.append((c, math.log(fig["hp"][c]), fig["speed"][c], int(line["won"])))
    return rows


def solve(matrix, vector):
    n = len(vector)
    m = [matrix[i][:] + [vector[i]] for i in range(n)]
    for i in range(n):
        pivot = max(range(i, n), key=lambda r: abs(m[r][i]))
        m[i], m[pivot] = m[pivot], m[i]
        for r in range(n):
            if r != i and m[r][i] != 0.0:
                f = m[r][i] / m[i][i]
                for k in range(i, n + 1):
                    m[r][k] -= f * m[i][k]
    return [m[i][n] / m[i][i] for i in range(n)]


# The fourth tuning's slopes: a few sweeps cannot tell the two levers apart on their own, so the
# slopes are pulled towards these (about as strongly as two hundred runs pull them away).
PRIOR_SLOPES = [-1.95, -4.8]
PRIOR_WEIGHT = 2.0
LEVEL_RIDGE = 0.05  # keeps a chapter that won every run finite


def fit(rows):
    """Newton steps on the log-likelihood with the priors above."""
    size = CHAPTERS + 2
    centre = [0.0] * CHAPTERS + PRIOR_SLOPES
    weight = [LEVEL_RIDGE] * CHAPTERS + [PRIOR_WEIGHT] * 2
    theta = centre[:]
    for c in range(CHAPTERS):  # start every chapter near an even chance
        mine = [PRIOR_SLOPES[0] * lnhp + PRIOR_SLOPES[1] * speed for k, lnhp, speed, _ in rows if k == c]
        if mine:
            theta[c] = centre[c] = -sum(mine) / len(mine)
    for _ in range(50):
        grad = [-w * (t - m) for t, m, w in zip(theta, centre, weight)]
        hess = [[weight[i] if i == j else 0.0 for j in range(size)] for i in range(size)]
        for c, lnhp, speed, won in rows:
            x = {c: 1.0, CHAPTERS: lnhp, CHAPTERS + 1: speed}
            z = max(-30.0, min(30.0, sum(theta[i] * v for i, v in x.items())))
            p = 1.0 / (1.0 + math.exp(-z))
            for i, vi in x.items():
                grad[i] += (won - p) * vi
                for j, vj in x.items():
                    hess[i][j] += p * (1.0 - p) * vi * vj
        step = solve(hess, grad)
        theta = [t + s for t, s in zip(theta, step)]
        if max(abs(s) for s in step) < 1e-7:
            break
    return theta


def logit(p):
    p = min(max(p, 0.005), 0.995)
    return math.log(p / (1.0 - p))


def main():
    parser = argparse.ArgumentParser()
    sub = parser.add_subparsers(dest="command", required=True)
    mk = sub.add_parser("make")
    mk.add_argument("folder")
    mk.add_argument("--hp", type=floats)
    mk.add_argument("--speed", type=floats)
    ft = sub.add_parser("fit")
    ft.add_argument("folders", nargs="+")
    ft.add_argument("--propose", action="store_true")
    ft.add_argument("--smooth", action="store_true", help="even each chapter's change with its neighbours'")
    args = parser.parse_args()
    if args.command == "make":
        make(args.folder, args.hp, args.speed)
        return
    rows = runs(args.folders)
    theta = fit(rows)
    b_hp, c_speed = theta[CHAPTERS], theta[CHAPTERS + 1]
    print(f"{len(rows)} runs; slopes: ln hit points {b_hp:.2f}, speed {c_speed:.2f}")
    for folder in args.folders:
        fig = figures(folder)
        seen = {}
        for c, lnhp, speed, won in rows:
            if abs(lnhp - math.log(fig["hp"][c])) < 1e-9 and abs(speed - fig["speed"][c]) < 1e-9:
                seen.setdefault(c, []).append(won)
        cells = []
        for c in range(CHAPTERS):
            z = theta[c] + b_hp * math.log(fig["hp"][c]) + c_speed * fig["speed"][c]
            got = f"{100 * sum(seen[c]) / len(seen[c]):.0f}/{len(seen[c])}" if c in seen else "-"
            cells.append(f"{100 / (1 + math.exp(-z)):.0f} ({got})")
        print(f"{folder}: model (played/runs): " + ", ".join(cells))
    if args.propose:
        base = figures(args.folders[0])
        hp, speed = list(base["hp"]), list(base["speed"])
        deltas = [0.0] * CHAPTERS
        for c in range(1, CHAPTERS):
            z = theta[c] + b_hp * math.log(hp[c]) + c_speed * speed[c]
            deltas[c] = logit(AIMS[c] / 100.0) - z
        if args.smooth:  # half the chapter's own change, half its neighbours' mean (few runs are noisy)
            raw = deltas[:]
            for c in range(2, CHAPTERS - 1):
                deltas[c] = 0.5 * raw[c] + 0.5 * (raw[c - 1] + raw[c] + raw[c + 1]) / 3.0
        for c in range(1, CHAPTERS):  # chapter 1 stays as it is
            delta = deltas[c]
            hp[c] = round(hp[c] * math.exp(0.5 * delta / b_hp), 1)
            speed[c] = round(speed[c] + 0.5 * delta / c_speed, 3)
        print("--hp " + ",".join(f"{v:g}" for v in hp))
        print("--speed " + ",".join(f"{v:g}" for v in speed))


if __name__ == "__main__":
    main()
