#!/usr/bin/env python3
"""Writes assets/Configs.json, the game's balance tables and texts, from the readable formulas
below. Deterministic: the same script always writes the same file.

    python3 tools/configgen/configgen.py            # writes assets/Configs.json, prints a summary
    python3 tools/configgen/configgen.py --check    # fails if the committed file is out of date
"""
import argparse
import json
import math
import pathlib
import sys

import balance_model

ROOT = pathlib.Path(__file__).resolve().parents[2]
OUTPUT = ROOT / "assets" / "Configs.json"

# --------------------------------------------------------------------------------------------
# Enemies: six kinds per chapter, 60 rows (chapters 0-4, then the harder second cycle 5-9 that
# repeats for every later chapter). Attack is hit points drained per second of contact.
ENEMY_KINDS = ["Normal", "Lancer", "Axeman", "Saber", "Shielder", "Caster"]
KIND_HIT_POINTS = [10, 16, 26, 40, 65, 50]   # chapter 0
KIND_ATTACK = [2.0, 3.0, 4.0, 5.0, 5.0, 7.5]  # chapter 0; shielders are tough, casters hit hard
# Tuned with the balance bot (`globbit --balance`, docs/BALANCE.md): chapter 1 is the tutorial;
# from chapter 2 on the crowd comes to run about as fast as the hero, so it must be thinned, not
# outrun. The speed factor is eased in over the chapter's first three minutes
# (EnemyController::RunSpeedRamp), and the grunts, the only kind of the first minute, take the
# square root of the chapter's hit point factor: every chapter opens at a pace where a moving
# hero with one fresh skill kills, and the later minutes carry the chapter's difficulty.
CHAPTER_HP = [1.0, 25.2, 29.1, 35.6, 38.0,  47.3, 49.5, 56.3, 72.4, 80.9]
CHAPTER_ATTACK = [1.0, 1.29, 2.0, 2.3, 2.5,  2.92, 3.36, 3.82, 4.31, 4.94]
# Run speed, times the kind's own, once eased in (the hero runs at 5; a factor of 1.67 makes the
# common kinds as fast). With the crowd faster than the hero, hit points and speed both move the
# win rate; speed leaves the first minute alone (it is eased in), so it does the fine steps.
CHAPTER_SPEED = [1.0, 2.172, 2.15, 2.107, 2.147,  2.259, 2.136, 2.266, 2.275, 2.562]


def enemies():
    rows = []
    for chapter in range(10):
        for kind, name in enumerate(ENEMY_KINDS):
            rows.append({
                "Type": f"Chapter{chapter + 1}_{name}",
                "Attack": round(KIND_ATTACK[kind] * CHAPTER_ATTACK[chapter], 2),
                "HitPoint": float(round(KIND_HIT_POINTS[kind] * (CHAPTER_HP[chapter] ** 0.5 if kind == 0 else CHAPTER_HP[chapter]))),
                "RunSpeed": CHAPTER_SPEED[chapter],
            })
    return rows


# --------------------------------------------------------------------------------------------
# Drops: cumulative thresholds green / blue / yellow (else red); stronger kinds drop better gems.
DROPS = [(0.90, 0.98, 0.997), (0.80, 0.96, 0.995), (0.70, 0.93, 0.99),
         (0.60, 0.88, 0.98), (0.50, 0.82, 0.97), (0.40, 0.75, 0.95)]


def drops():
    return [{"Type": name, "Value": g, "Value1": b, "Value2": y}
            for name, (g, b, y) in zip(ENEMY_KINDS, DROPS)]


# --------------------------------------------------------------------------------------------
# Experience: cost of level N is 80 * N^0.88, steeper by 6 % a level past level 50. Against the
# run model (balance_model.py) that gives a level-up every 3-4 s in the first half minute, about
# level 11 at one minute, 30 at five minutes and mid-50s when the boss comes.
def level_cost(n):
    return 80 * n ** 0.88 * 1.06 ** max(0, n - 50)


def nice(value):
    step = 5 if value < 100 else 10 if value < 1000 else 50 if value < 10000 else 100
    return int(round(value / step) * step)


def thresholds():
    # Row 0 is paid for leaving level 1 and again for level 2; row k (k >= 1) for leaving k + 2.
    values = [nice(level_cost(1))] + [nice(level_cost(k + 2)) for k in range(1, 80)]
    for i in range(1, len(values)):
        values[i] = max(values[i], values[i - 1])
    return values


def level_up_exp():
    return [{"LevelNumber": f"Lv{k + 1}", "Level": k + 1, "LevelUpExp": v} for k, v in enumerate(thresholds())]


# --------------------------------------------------------------------------------------------
# Heroes: eight types x levels 0..10. Level 0 (locked) shows the level-1 attributes, so the hero
# screen previews what an unlock gives. Attributes rise linearly from level 1 to level 10.
ATTRS = ["Attack", "Defence", "Speed", "HitPoint", "Copy", "Regeneration", "CoolDown",
         "CollectRange", "AttackRange", "CoinIncome", "ExtraExp"]

HEROES = [
    # name, character, {attribute: (level 1, level 10)}, unlock price, upgrade price factor
    ("Jelly", "all-rounder", {"Attack": (0.25, 0.70), "Defence": (0.0, 0.10), "HitPoint": (0.0, 0.50),
                              "CoolDown": (0.0, 0.10)}, 0, 1.0),
    ("Ghost", "fast and fragile", {"Attack": (0.30, 0.75), "Speed": (0.35, 0.60), "HitPoint": (-0.30, 0.0),
                                   "CoolDown": (0.05, 0.15), "CollectRange": (0.30, 0.60)}, 600, 1.2),
    ("Rabbit", "collector", {"Attack": (0.20, 0.55), "Speed": (0.15, 0.30), "HitPoint": (0.0, 0.30),
                             "CollectRange": (1.0, 2.0), "ExtraExp": (0.15, 0.40),
                             "CoinIncome": (0.10, 0.30)}, 900, 1.2),
    ("Girl", "caster", {"Attack": (0.30, 0.75), "Speed": (0.05, 0.10), "HitPoint": (-0.10, 0.20),
                        "CoolDown": (0.12, 0.30), "AttackRange": (0.10, 0.35)}, -3, 1.5),
    ("Dog", "slow and tough", {"Attack": (0.25, 0.65), "Defence": (0.15, 0.30), "Speed": (-0.15, -0.05),
                               "HitPoint": (0.60, 1.50), "Regeneration": (0.03, 0.08)}, -5, 1.5),
    ("Candle", "glass cannon", {"Attack": (0.55, 1.20), "Speed": (0.05, 0.10), "HitPoint": (-0.20, 0.10),
                                "AttackRange": (0.15, 0.35)}, 1500, 1.4),
    ("Starfish", "regenerating and rich", {"Attack": (0.25, 0.60), "Defence": (0.05, 0.10),
                                           "HitPoint": (0.20, 0.60), "Regeneration": (0.10, 0.30),
                                           "CoinIncome": (0.25, 0.60)}, 2000, 1.4),
    ("Rainbow", "extra projectile", {"Attack": (0.35, 0.85), "Speed": (0.10, 0.20), "HitPoint": (0.10, 0.40),
                                     "Copy": (1, 2), "CoolDown": (0.05, 0.15), "ExtraExp": (0.10, 0.25)}, -5, 1.8),
]
UPGRADE_PRICE = [100, 160, 240, 340, 460, 600, 760, 940, 1140]  # level 1..9 -> next, before the factor


def hero_rows():
    rows = []
    for name, _character, attrs, unlock, factor in HEROES:
        for level in range(11):
            f = (max(level, 1) - 1) / 9
            row = {"JellyName": f"{name}_Lv{level}"}
            for attr in ATTRS:
                lo, hi = attrs.get(attr, (0, 0))
                if attr == "Copy":
                    # the second copy comes at level 7
                    row[attr] = int(hi if level >= 7 else lo)
                else:
                    row[attr] = round(lo + (hi - lo) * f, 3)
            if level == 0:
                cost = unlock
            elif level < 10:
                cost = int(round(UPGRADE_PRICE[level - 1] * factor / 10) * 10)
            else:
                cost = 0
            row["CoinCost"] = cost
            rows.append(row)
    return rows


# --------------------------------------------------------------------------------------------
# Skills: ten rows per type (levels 0..9). Active 0..14, passive 15..23. Each active type names
# the behaviour its template carries; the columns go linearly from level 0 to level 9.
# columns: value, amount, combo, radius, cool, continue: (level 0, level 9), or (level 0, level 4,
# level 9) where the middle levels need their own step.
# The aura, the blades and the shock kill nearly all they touch from level 1, so more damage,
# blades, shocks or a shorter interval add nothing (bench/skill_balance shows it): what they are
# worth is how far out they reach into a crowd the moving hero leaves behind. Their radius is the
# column that raises them, steeply up to level 4 to keep them within the other skills' band.
ACTIVE = [
    # type, name, zh, unit, intro, behaviour, columns
    (0, "Jelly Ball", "果冻弹", "balls", "Fires homing jelly balls at the nearest enemies.",
     "BulletCreator Random + BulletController + BulletGuided",
     dict(value=(110, 200), amount=(2, 5), combo=(1, 1), cool=(1.1, 0.7))),
    (1, "Sticky Aura", "黏液光环", None, "A sticky aura hurts every enemy around you, every second.",
     "JellyAura + AuraBullet",
     dict(value=(90, 260), amount=(1, 1), radius=(4.5, 9.0, 11.5), cool=(1.0, 1.0))),
    (2, "Bubble Fan", "泡泡扇", "bubbles", "Sprays a fan of bubbles all around you.",
     "BulletCreator Uniform + BulletController",
     dict(value=(130, 190), amount=(4, 8), combo=(1, 3), cool=(1.6, 1.0))),
    (3, "Needle Shot", "穿刺针", "needles", "Homing needles pierce through a line of enemies.",
     "BulletCreator Random + PiercingBulletController + BulletGuided",
     dict(value=(100, 150), amount=(1, 3), combo=(3, 6), cool=(1.5, 0.9))),
    (4, "Burst Bubble", "爆裂泡泡", "bubbles", "Bubbles that burst on impact and hurt the crowd around.",
     "BulletCreator Random + BurstBallBullet + BulletGuided",
     dict(value=(130, 190), amount=(2, 3), combo=(1, 1), radius=(1.3, 2.4), cool=(2.0, 1.2))),
    (5, "Lightning", "闪电", "strikes", "Lightning strikes enemies on screen.",
     "LightningCreator + LighteningBullet",
     dict(value=(130, 200), amount=(1, 4), radius=(1.2, 1.9), cool=(3.0, 1.6))),
    (6, "Meteorite", "陨石", None, "A meteorite crashes onto an enemy and burns the ground.",
     "MetroriteCteator + MeteoriteBullet",
     dict(value=(120, 180), amount=(1, 1), radius=(0.7, 2.4), cool=(7.5, 3.0))),
    (7, "Orbit Blades", "环绕飞刃", "blades", "Blades circle around you and cut whatever they touch.",
     "Spins + SpinBullet",
     dict(value=(100, 220), amount=(5, 14), radius=(5.0, 9.5, 11.5), cool=(2.0, 2.0))),
    (8, "Tornado", "龙卷风", "tornadoes", "Tornadoes sweep forward and throw enemies back.",
     "BulletCreator Random + TornadoBullet",
     dict(value=(110, 150), amount=(1, 3), cool=(5.0, 2.4))),
    (9, "Black Hole", "黑洞", "holes", "A black hole swallows enemies and grinds them down.",
     "BulletCreator Random + BlackHoleBullet",
     dict(value=(120, 180), amount=(1, 1), radius=(2.8, 4.0), cool=(5.0, 3.7), cont=(2.5, 3.4))),
    (10, "Jelly Shock", "果冻冲击", "shocks", "A shock wave bursts out from you.",
     "BulletCreator Random + JellyShockBullet",
     dict(value=(130, 260), amount=(1, 3), radius=(6.0, 13.0, 16.0), cool=(1.2, 0.5))),
    (11, "Rocket Barrage", "火箭齐射", "rockets", "A fan of homing rockets that explode on impact.",
     "BulletCreator Uniform + BurstBallBullet + BulletGuided",
     dict(value=(100, 160), amount=(2, 5), combo=(1, 1), radius=(1.0, 1.8), cool=(2.2, 1.3))),
    (12, "Ice Spikes", "冰刺", "spikes", "A ring of ice spikes pierces the enemies around you.",
     "BulletCreator Uniform + PiercingBulletController",
     dict(value=(130, 180), amount=(4, 8), combo=(3, 6), cool=(2.2, 1.4))),
    (13, "Thunderstorm", "雷暴", "bolts", "Huge thunderbolts blast enemies on screen.",
     "LightningCreator + LighteningBullet (large)",
     dict(value=(120, 200), amount=(1, 3), radius=(1.5, 2.3), cool=(5.0, 3.0))),
    (14, "Comet", "彗星", "comets", "A comet falls on the thickest crowd on screen and blasts it.",
     "CometCreator + CometBullet",
     dict(value=(120, 240), amount=(1, 1), radius=(1.4, 2.6), cool=(8.0, 5.0))),
]

PASSIVE = [
    # type, name, zh, step shown, description, zh description
    (15, "Power", "力量", 0.1, "Damage +10%.", "伤害 +10%。"),
    (16, "Armor", "护甲", 0.05, "Damage taken -5%.", "受到伤害 -5%。"),
    (17, "Swift", "迅捷", 0.1, "Move speed +10%.", "移动速度 +10%。"),
    (18, "Vitality", "活力", 0.1, "Max health +10%.", "生命上限 +10%。"),
    (19, "Twin Copy", "分身", 1, "Skills fire one more projectile.", "技能多发射一枚弹体。"),
    (20, "Regeneration", "再生", 0.01, "Recover more health over time.", "随时间恢复更多生命。"),
    (21, "Magnet", "磁铁", 0.5, "Pick-up range +50%.", "拾取范围 +50%。"),
    (22, "Wide Area", "范围扩大", 0.05, "Skill area +5%.", "技能范围 +5%。"),
    (23, "Haste", "急速", 0.04, "Skill cooldowns -4%.", "技能冷却 -4%。"),
]


def lerp(points, level, digits):
    """A column at `level` (0..9): straight from level 0 to level 9, or, given three values, from
    level 0 to level 4 (the fifth level) and on to level 9, for a skill whose middle levels need
    their own step."""
    if len(points) == 3:
        lo, mid, hi = points
        value = lo + (mid - lo) * level / 4 if level <= 4 else mid + (hi - mid) * (level - 4) / 5
    else:
        lo, hi = points
        value = lo + (hi - lo) * level / 9
    return round(value, digits) if digits else int(round(value))


def active_levels(columns):
    rows = []
    for level in range(10):
        rows.append({
            "SkillValue": float(lerp(columns.get("value", (0, 0)), level, 0)),
            "SkillAmount": lerp(columns.get("amount", (0, 0)), level, 0),
            "ComboCount": lerp(columns.get("combo", (0, 0)), level, 0),
            "AOERadius": round(lerp(columns.get("radius", (0, 0)), level, 2), 1),
            "CoolTime": round(round(lerp(columns.get("cool", (0, 0)), level, 3) / 0.05) * 0.05, 2),
            "ContinueTime": round(lerp(columns.get("cont", (0, 0)), level, 2), 1),
        })
    return rows


def describe(prev, row, unit, timed, per_second):
    """What a level brings, in words: the columns that changed."""
    parts = []
    rate = "/s" if per_second else ""
    if row["SkillValue"] != prev["SkillValue"]:
        parts.append(f"damage {row['SkillValue']:g}{rate} (+{row['SkillValue'] - prev['SkillValue']:g})")
    if unit and row["SkillAmount"] != prev["SkillAmount"]:
        parts.append(f"{row['SkillAmount']} {unit} (+{row['SkillAmount'] - prev['SkillAmount']})")
    if row["ComboCount"] != prev["ComboCount"]:
        parts.append(f"pierces {row['ComboCount']}")
    if row["AOERadius"] != prev["AOERadius"]:
        parts.append(f"area {row['AOERadius']:g}")
    if timed and row["CoolTime"] != prev["CoolTime"]:
        parts.append(f"every {row['CoolTime']:g} s")
    if row["ContinueTime"] != prev["ContinueTime"]:
        parts.append(f"lasts {row['ContinueTime']:g} s")
    return ", ".join(parts) if parts else "stronger"


def describe_zh(prev, row, unit, timed):
    parts = []
    if row["SkillValue"] != prev["SkillValue"]:
        parts.append(f"伤害 {row['SkillValue']:g}")
    if unit and row["SkillAmount"] != prev["SkillAmount"]:
        parts.append(f"数量 {row['SkillAmount']}")
    if row["ComboCount"] != prev["ComboCount"]:
        parts.append(f"穿透 {row['ComboCount']}")
    if row["AOERadius"] != prev["AOERadius"]:
        parts.append(f"范围 {row['AOERadius']:g}")
    if timed and row["CoolTime"] != prev["CoolTime"]:
        parts.append(f"间隔 {row['CoolTime']:g} 秒")
    if row["ContinueTime"] != prev["ContinueTime"]:
        parts.append(f"持续 {row['ContinueTime']:g} 秒")
    return "，".join(parts) if parts else "更强"


def skills_and_texts():
    rows, texts = [], []
    for skill_type, name, zh, unit, intro, _behaviour, columns in ACTIVE:
        levels = active_levels(columns)
        timed = skill_type not in (1, 7)  # the aura and the blades never pause
        per_second = skill_type in (1, 9)  # the aura and the black hole hurt continuously
        texts.append((f"SkillName{skill_type}", zh, name))
        for level, values in enumerate(levels):
            key = f"SkillDescription{skill_type}_{level}"
            if level == 0:
                first = f"damage {values['SkillValue']:g}" + ("/s" if per_second else "")
                if timed:
                    first += f", every {values['CoolTime']:g} s"
                text = f"{intro} {first[0].upper()}{first[1:]}."
                text_zh = f"{zh}：{describe_zh({k: 0 for k in values}, values, unit, timed)}。"
            else:
                change = describe(levels[level - 1], values, unit, timed, per_second)
                text = f"Lv.{level + 1}: {change[0].upper()}{change[1:]}."
                text_zh = f"Lv.{level + 1}：{describe_zh(levels[level - 1], values, unit, timed)}。"
            texts.append((key, text_zh, text))
            rows.append({"SkillNumber": f"Skill{skill_type}_Lv{level}", "SkillName": f"SkillName{skill_type}",
                         "SkillDescription": key, **dict(list(values.items())[:1]), "SkillLevel": level,
                         **{k: values[k] for k in ("SkillAmount", "ComboCount", "AOERadius", "CoolTime",
                                                   "ContinueTime")}})
    for skill_type, name, zh, step, text, text_zh in PASSIVE:
        texts.append((f"SkillName{skill_type}", zh, name))
        texts.append((f"SkillDescription{skill_type}", text_zh, text))
        for level in range(10):
            # The attribute step is fixed in code; the row repeats it for the record.
            rows.append({"SkillNumber": f"Skill{skill_type}_Lv{level}", "SkillName": f"SkillName{skill_type}",
                         "SkillDescription": f"SkillDescription{skill_type}", "SkillValue": float(step),
                         "SkillLevel": level, "SkillAmount": 0, "ComboCount": 0, "AOERadius": 0.0,
                         "CoolTime": 0.0, "ContinueTime": 0.0})
    rows.sort(key=lambda r: int(r["SkillNumber"].split("_")[0][5:]) * 10 + r["SkillLevel"])
    return rows, texts


# --------------------------------------------------------------------------------------------
# Texts of the screens (key, Chinese, English).
SCREEN_TEXTS = [
    ("pt600", "选择你的第一个技能！", "Choose your first skill!"),
    ("pt1200", "继续", "Continue"),
    ("pt1700", "开始", "Start"),
    ("pt1800", "章节", "Chapter"),
    ("pt2000", "胜利！", "Victory!"),
    ("pt2001", "新技能解锁", "New skill unlocked"),
    ("pt2003", "下一章", "Next chapter"),
    ("pt500", "失败", "Defeated"),
    ("pt501", "金币", "Coins"),
    ("pt502", "击杀", "Kills"),
    ("pt503", "返回大厅", "Back to hall"),
    ("pt902", "升级", "Upgrade"),
    ("pt903", "选择", "Select"),
    ("pt905", "暂无加成", "No special bonus"),
    ("Health", "生命", "Health"),
    ("Damage", "伤害", "Damage"),
    ("Gold", "金币", "Gold"),
    ("Grant", "技能升级", "Skill upgrade"),
    ("No,Thanks", "不用了", "No, thanks"),
    ("Revive", "复活", "Revive"),
    # Attribute labels for the hero screen's property lines (keys named after the attributes).
    ("Attack", "攻击", "Attack"),
    ("Defence", "防御", "Defence"),
    ("Speed", "速度", "Speed"),
    ("HitPoint", "生命", "Health"),
    ("SkillCpoies", "分身", "Extra shots"),
    ("Regeneration", "再生", "Regeneration"),
    ("CollectRange", "拾取范围", "Pick-up range"),
    ("AttackRange", "技能范围", "Skill area"),
    ("CoolDown", "冷却缩减", "Cooldown"),
    ("Income", "金币收益", "Coin income"),
    ("ExtraExp", "经验加成", "Experience"),
]


# Texts of screens added later, after the skill texts, so the earlier rows keep their keys.
LATER_SCREEN_TEXTS = [
    ("pt1201", "放弃", "Give up"),
    ("pt2004", "无尽模式", "Endless"),
    ("pt2005", "清晰模式", "Clarity"),
    # The hall's settings group.
    ("pt2006", "震动", "Vibration"),
    ("pt2007", "声音", "Sound"),
    ("pt2008", "反馈", "Feedback"),
    ("pt2009", "音乐", "Music"),
    ("pt2010", "音效", "Effects"),
]


# The run statistics table of the end screens ("Stat_" + a dealer or hurt source key) and the
# hall's daily run.
RUN_STATISTICS_TEXTS = [
    ("Stat_Skill", "技能", "Skill"),
    ("Stat_Damage", "伤害", "Damage"),
    ("Stat_Kills", "击杀", "Kills"),
    ("Stat_Taken", "受到伤害", "Damage taken"),
    ("Stat_Gems", "宝石", "Gems"),
    ("Stat_Coins", "拾取金币", "Coins found"),
    ("Stat_Level", "等级", "Level"),
    ("Stat_None", "无", "None"),
    ("Stat_Bomb", "炸弹", "Bomb"),
    ("Stat_Revive", "复活冲击", "Revive blast"),
    ("Stat_Other", "其他", "Other"),
    ("Stat_Normal", "小兵", "Grunt"),
    ("Stat_Lancer", "枪兵", "Lancer"),
    ("Stat_Axeman", "斧兵", "Axeman"),
    ("Stat_Saber", "剑士", "Swordsman"),
    ("Stat_Shielder", "盾兵", "Shield bearer"),
    ("Stat_Caster", "法师", "Caster"),
    ("Stat_Boss fireball", "首领火球", "Boss fireball"),
    ("Stat_Boss knife", "首领飞刀", "Boss knife"),
    ("Stat_Boss lightning", "首领闪电", "Boss lightning"),
    ("Stat_Boss contact", "首领撞击", "Boss contact"),
    ("Daily_Run", "每日挑战", "Daily run"),
    ("Daily_Best", "今日最佳", "Best today"),
]


# Words of the hall's and the run's screens that the layouts held in English only.
PLACEHOLDER_TEXTS = [
    ("pt2011", "免费", "Free"),
    ("pt2012", "领取", "Get"),
    ("pt2013", "全部领取", "Get all"),
    ("pt2014", "领取一个", "Get one"),
    ("pt2015", "升级！", "Level up!"),
    ("pt2016", "警告\n首领来袭！", "WARNING\nThe boss is coming!"),
    ("pt2017", "商店", "Shop"),
    # {coins}: the shop fills in the coins the video pays (ShopPanel::kCoins) and one ticket.
    ("pt2018", "观看视频：\n{coins} 金币和 1 张门票", "Watch a video:\n{coins} coins and 1 ticket"),
    ("pt2019", "满级", "Max"),
    # The heroes' names on the hero screen ("Hero_" + the hero type's name).
    ("Hero_Jelly", "果冻", "Jelly"),
    ("Hero_Ghost", "幽灵", "Ghost"),
    ("Hero_Rabbit", "兔子", "Rabbit"),
    ("Hero_Girl", "女孩", "Girl"),
    ("Hero_Dog", "小狗", "Dog"),
    ("Hero_Candle", "蜡烛", "Candle"),
    ("Hero_Starfish", "海星", "Starfish"),
    ("Hero_Rainbow", "彩虹", "Rainbow"),
]


def translation(skill_texts):
    rows = []
    for n, (key, zh, en) in enumerate(SCREEN_TEXTS + skill_texts + LATER_SCREEN_TEXTS + RUN_STATISTICS_TEXTS
                                          + PLACEHOLDER_TEXTS):
        rows.append({"Key": f"T{n + 1:04d}", "Index": key, "zh_CN": zh, "en_US": en})
    return rows


# --------------------------------------------------------------------------------------------
def build():
    skill_rows, skill_texts = skills_and_texts()
    return {
        "DropsData": drops(),
        "EnemiesData": enemies(),
        "JellyData": hero_rows(),
        "LevelUpExpData": level_up_exp(),
        "SkillsData": skill_rows,
        "Translation": translation(skill_texts),
    }


def render(root):
    """One row per line: readable in a diff, still plain JSON."""
    lines = ["{"]
    tables = list(root.items())
    for t, (name, rows) in enumerate(tables):
        lines.append(f'  "{name}": [')
        for r, row in enumerate(rows):
            comma = "," if r + 1 < len(rows) else ""
            lines.append("    " + json.dumps(row, ensure_ascii=False, separators=(", ", ": ")) + comma)
        lines.append("  ]" + ("," if t + 1 < len(tables) else ""))
    lines.append("}")
    return "\n".join(lines) + "\n"


def summary(root):
    out = []
    curve = balance_model.experience_curve(DROPS)
    values = [row["LevelUpExp"] for row in root["LevelUpExpData"]]
    reached = balance_model.level_times(values, curve)
    out.append("Level reached (run model, chapter 1):")
    for t in (15, 30, 60, 120, 300, 450, 600):
        out.append(f"  {t:4d} s: level {max(lv for lv, at in reached.items() if at <= t)}")
    out.append(f"  thresholds: row 0 {values[0]}, row 9 {values[9]}, row 29 {values[29]}, "
               f"row 49 {values[49]}, row 79 {values[79]}")
    out.append(f"  kills per run (model) ~{balance_model.kills_in_run():.0f}")
    out.append("Enemy hit points / attack, Normal and Caster, by chapter index:")
    for c in range(10):
        n, k = root["EnemiesData"][c * 6], root["EnemiesData"][c * 6 + 5]
        out.append(f"  {c}: Normal {n['HitPoint']:g}/{n['Attack']:g}  Caster {k['HitPoint']:g}/{k['Attack']:g}")
    out.append("Mean experience per gem: " + ", ".join(
        f"{name} {balance_model.expected_gem_exp(d):.1f}" for name, d in zip(ENEMY_KINDS, DROPS)))
    return "\n".join(out)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--check", action="store_true", help="fail if assets/Configs.json is out of date")
    parser.add_argument("--output", type=pathlib.Path, default=OUTPUT)
    args = parser.parse_args()
    root = build()
    text = render(root)
    if args.check:
        current = args.output.read_text(encoding="utf-8") if args.output.exists() else ""
        if current != text:
            print(f"{args.output} is out of date: run tools/configgen/configgen.py", file=sys.stderr)
            return 1
        return 0
    args.output.write_text(text, encoding="utf-8")
    print(f"wrote {args.output}")
    print(summary(root))
    return 0


if __name__ == "__main__":
    sys.exit(main())
