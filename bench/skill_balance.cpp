// skill_balance: what each active skill is worth, measured headless in seeded runs (not timed).
//
//   skill_balance table [--seconds 60] [--skill N]   damage a second and kills, levels 1, 5, 10,
//                                                    against the standard crowd (below)
//   skill_balance first [--seconds 60] [--skill N]   each skill as the first card, chapters 1, 5, 10
//   skill_balance show [--seconds 120] [--skill N]   the new skills' runs: kills and damage
//   skill_balance offers                             1,000 seeded offers in chapters 1 to 3
//
// The standard crowd: chapter 1's enemies, all six kinds in turn, kept at 200 alive around a
// hero who circles and takes no damage; the spawner's own streams are stopped. The skill stands
// at the level measured for the whole run (offers take the coin card).
//
// "first" and "show" are real runs of the chapter (streams, bursts, the hero can die): the skill
// is taken first and every later offer raises it when it is offered (else a passive card, else
// coins), so all damage dealt is the skill's.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "bench/SkillWorld.h"
#include "game/skills/BlackHoleBullet.h"
#include "game/skills/SkillsType.h"

namespace {

using skill_bench::SkillWorld;

const char* Name(std::int32_t type) {
    static const char* kNames[] = {"Jelly Ball",   "Sticky Aura",  "Bubble Fan",  "Needle Shot",
                                   "Burst Bubble", "Lightning",    "Meteorite",   "Orbit Blades",
                                   "Tornado",      "Black Hole",   "Jelly Shock", "Rocket Barrage",
                                   "Ice Spikes",   "Thunderstorm", "Comet"};
    return type >= 0 && type < 15 ? kNames[type] : "?";
}

struct Options {
    float seconds = 0.0f;
    int skill = -1;
};

std::vector<int> Skills(const Options& o) {
    std::vector<int> out;
    for (int t = 0; t < ToInt(SkillsTypes::kFirstPassive); ++t)
        if (o.skill < 0 || o.skill == t) out.push_back(t);
    return out;
}

// The most enemies held at once by any black hole in play this frame.
std::size_t HeldNow(SkillWorld& w) {
    std::vector<BlackHoleBullet*> holes;
    w.skills->GameObject()->GetComponentsInChildren(holes);
    std::size_t held = 0;
    for (const BlackHoleBullet* h : holes) held += h->enemysInBlackHole.size();
    return held;
}

int Table(const Options& o) {
    const float seconds = o.seconds > 0.0f ? o.seconds : 60.0f;
    std::printf("| Skill | Lv 1 dps | Lv 1 kills | Lv 5 dps | Lv 5 kills | Lv 10 dps | Lv 10 kills |\n");
    std::printf("|---|---|---|---|---|---|---|\n");
    for (int type : Skills(o)) {
        std::printf("| %d %s |", type, Name(type));
        for (int level : {1, 5, 10}) {
            SkillWorld w(0, type, 20260 + static_cast<std::uint64_t>(type));
            if (!w.ok) return 1;
            w.player->NotBeDamage = true;
            w.answerWithCoins = true;
            w.spawner->OnFinshGame();
            w.TakeFavourite(level);
            int made = 0;
            while (w.Seconds() < seconds) {
                while (w.game->AllEnenmyList.size() < 200) w.spawner->CreateEnemy(made++ % 6);
                w.Frame();
            }
            std::printf(" %.1f | %d |", w.damage / seconds, w.game->Kills);
            std::fflush(stdout);
        }
        std::printf("\n");
    }
    return 0;
}

int First(const Options& o) {
    const float seconds = o.seconds > 0.0f ? o.seconds : 60.0f;
    std::printf("| Skill | ch 1 kills / alive at end | ch 5 | ch 10 |\n|---|---|---|---|\n");
    for (int type : Skills(o)) {
        std::printf("| %d %s |", type, Name(type));
        for (int chapter : {0, 4, 9}) {
            SkillWorld w(chapter, type, 7 + static_cast<std::uint64_t>(type));
            if (!w.ok) return 1;
            w.TakeFavourite(1);
            while (w.Seconds() < seconds && w.diedAt < 0.0f) w.Frame();
            if (w.diedAt >= 0.0f)
                std::printf(" %d, died at %.0f s |", w.game->Kills, w.diedAt);
            else
                std::printf(" %d / %zu |", w.game->Kills, w.game->AllEnenmyList.size());
            std::fflush(stdout);
        }
        std::printf("\n");
    }
    return 0;
}

int Show(const Options& o) {
    const float seconds = o.seconds > 0.0f ? o.seconds : 120.0f;
    std::printf(
        "| Skill | level at end | kills | damage | most held at once | hero |\n|---|---|---|---|---|---|\n");
    for (SkillsType kind : {SkillsType::Meteorite, SkillsType::Tornado, SkillsType::BlackHole,
                            SkillsType::JellyShock, SkillsType::Comet}) {
        const int type = ToInt(kind);
        if (o.skill >= 0 && o.skill != type) continue;
        SkillWorld w(2, type, 99);  // chapter 3, where jelly shock is unlocked
        if (!w.ok) return 1;
        w.TakeFavourite(1);
        std::size_t mostHeld = 0;
        while (w.Seconds() < seconds && w.diedAt < 0.0f) {
            w.Frame();
            if (kind == SkillsType::BlackHole) mostHeld = std::max(mostHeld, HeldNow(w));
        }
        int level = 0;
        for (const auto& s : w.skills->ActiveSkill)
            if (s && s->SkillType() == type) level = s->Level() + 1;
        std::printf("| %d %s | %d | %d | %.0f | %s | %s |\n", type, Name(type), level, w.game->Kills,
                    w.damage, kind == SkillsType::BlackHole ? std::to_string(mostHeld).c_str() : "-",
                    w.diedAt >= 0.0f
                        ? ("died at " + std::to_string(static_cast<int>(w.diedAt)) + " s").c_str()
                        : "alive");
        std::fflush(stdout);
    }
    return 0;
}

int Offers() {
    SkillWorld w(0, 0, 1);
    if (!w.ok) return 1;
    engine::GameObject* owned = engine::GameObject::Create("Owned");
    std::printf("1,000 runs per chapter: the first offer (actives only) and the next one.\n\n");
    std::printf("| Type | ch 1 first | ch 1 next | ch 2 first | ch 2 next | ch 3 first | ch 3 next |\n");
    std::printf("|---|---|---|---|---|---|---|\n");
    std::map<int, std::map<int, std::pair<int, int>>> counts;  // type -> chapter -> (first, next)
    for (int chapter = 0; chapter <= 2; ++chapter) {
        SaveData::SetChapter(chapter);
        engine::Random::Seed(static_cast<std::uint64_t>(1000 + chapter));
        for (int run = 0; run < 1000; ++run) {
            w.skills->SkillsInEffect.clear();
            for (const Skill* s : w.skills->GetRandomSkill())
                if (s) ++counts[s->SkillType()][chapter].first;
            w.skills->SkillsInEffect.emplace_back(owned);
            for (const Skill* s : w.skills->GetRandomSkill())
                if (s) ++counts[s->SkillType()][chapter].second;
        }
    }
    for (int type = 0; type < SkillsTypes::kCount; ++type) {
        std::printf("| %d |", type);
        for (int chapter = 0; chapter <= 2; ++chapter)
            std::printf(" %d | %d |", counts[type][chapter].first, counts[type][chapter].second);
        std::printf("\n");
    }
    w.skills->SkillsInEffect.clear();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: skill_balance table|first|show|offers [--seconds S] [--skill N]\n");
        return 2;
    }
    Options o;
    for (int i = 2; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--seconds") == 0) o.seconds = std::strtof(argv[i + 1], nullptr);
        if (std::strcmp(argv[i], "--skill") == 0) o.skill = std::atoi(argv[i + 1]);
    }
    const std::string mode = argv[1];
    if (mode == "table") return Table(o);
    if (mode == "first") return First(o);
    if (mode == "show") return Show(o);
    if (mode == "offers") return Offers();
    std::fprintf(stderr, "unknown mode %s\n", mode.c_str());
    return 2;
}
