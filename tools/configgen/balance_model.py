"""The run model the level curve is tuned against.

A 600 s chapter: the difficulty rises at 1 %, 11 %, 31 %, 51 %, 71 % and 91 % of the run; the
main stream adds one enemy of a kind drawn from 0..level every TimeToCreate seconds (0.5 s,
x0.88 at every rise); every rise also pours in 200 + 30 * level enemies of the newest kind at
0.43 * TimeToCreate. Enemies walk in from the 25-unit spawn ring, so kills trail spawns, and
not every gem is picked up. Gems are worth 10, 50, 200 and 500 experience.
"""

RUN_SECONDS = 600.0
LEVEL_FRACTIONS = [0.01, 0.11, 0.31, 0.51, 0.71, 0.91]
GEM_EXP = [10, 50, 200, 500]
KILL_DELAY = 7.0       # seconds from the ring to the hero's skills
KILL_SHARE = 0.8       # enemies the hero actually kills while the stream runs
PICKUP_SHARE = 0.85    # gems that are collected (the rest are left behind)
STEP = 0.05


def expected_gem_exp(drop_row):
    """Mean experience of one gem from cumulative thresholds (green, blue, yellow, else red)."""
    g, b, y = drop_row
    shares = [g, b - g, y - b, 1 - y]
    return sum(s * e for s, e in zip(shares, GEM_EXP))


def experience_curve(drops, chapter=0):
    """Cumulative experience collected at each STEP of the run, as a list of (time, exp)."""
    level_times = [f * RUN_SECONDS for f in LEVEL_FRACTIONS]
    gem = [expected_gem_exp(row) for row in drops]
    spawns = []  # (time, kind, count)

    # Main stream; its interval shrinks at every rise.
    t, level, interval = 0.1, 0, 0.5
    rises = 0
    while t < RUN_SECONDS * 0.99:
        while rises < len(level_times) and t >= level_times[rises]:
            rises += 1
            interval *= 0.88
            level = rises - 1
        kinds = level + 1
        for k in range(kinds):
            spawns.append((t, k, 1.0 / kinds))
        t += interval

    # Bursts, one per rise, newest kind; chapters 0, 5, 10 ... stop at kind 4.
    interval = 0.5
    for i, start in enumerate(level_times):
        interval *= 0.88
        kind = i
        if chapter % 5 == 0 and kind == 5:
            kind = 4
        count = 200 + 30 * kind
        for n in range(count):
            spawns.append((start + n * 0.43 * interval, kind, 1.0))

    spawns.sort()
    curve, total, j = [], 0.0, 0
    steps = int(RUN_SECONDS / STEP) + 1
    for s in range(steps):
        now = s * STEP
        while j < len(spawns) and spawns[j][0] + KILL_DELAY <= now:
            _, kind, weight = spawns[j]
            total += weight * KILL_SHARE * PICKUP_SHARE * gem[kind]
            j += 1
        curve.append((now, total))
    return curve


def exp_at(curve, time):
    index = min(int(time / STEP), len(curve) - 1)
    return curve[index][1]


def kills_in_run(chapter=0):
    bursts = sum(200 + 30 * (4 if chapter % 5 == 0 and i == 5 else i) for i in range(6))
    t, interval, rises, main = 0.1, 0.5, 0, 0
    level_times = [f * RUN_SECONDS for f in LEVEL_FRACTIONS]
    while t < RUN_SECONDS * 0.99:
        while rises < len(level_times) and t >= level_times[rises]:
            rises += 1
            interval *= 0.88
        main += 1
        t += interval
    return (bursts + main) * KILL_SHARE


def level_times(thresholds, curve):
    """When each level is reached, following the player manager's threshold rule: level 1 and
    level 2 both cost thresholds[0]; leaving level L >= 2 costs thresholds[L - 2]."""
    reached = {1: 0.0}
    level, need, spent = 1, thresholds[0], 0.0
    for time, total in curve:
        while total - spent >= need and level < 80:
            spent += need
            level += 1
            reached[level] = time
            need = thresholds[level - 2]
    return reached
