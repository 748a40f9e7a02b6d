#pragma once
// What one run did, for the end screens, the scenario report and the balance tools: damage dealt
// and kills by skill, hit points the hero lost by source and what healed it, gems picked up,
// coins gained during the run and the level reached. One tally for the program
// (RunStatistics::Current()); the game manager starts it afresh with every run, and it also
// forgets everything on RunResets::ResetAll.
//
// It only observes: the game's damage, hurt and pick-up paths report what already happened and
// read nothing back, so a seeded run plays out the same with or without anyone reading it.
//
// Sources are text keys. A skill is its name key ("SkillName3", the key of its skill-table rows,
// so every level and copy of one skill adds up in one line); the other keys are below. The
// lines keep the order they first appeared in (a handful per run, so lookups are a short scan).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class RunStatistics {
  public:
    // Dealers that are not skills.
    static constexpr const char* kBomb = "Bomb";      // the bomb pick-up's clearing blast
    static constexpr const char* kRevive = "Revive";  // the blast of a taken revive
    static constexpr const char* kOther = "Other";    // a death nothing dealt (a lost crowd body)
    // Hurt sources are the enemy kinds' names ("Normal", "Lancer" ...) and the boss's harms
    // ("Boss fireball", "Boss contact": BossTally::HurtSource).

    struct DealerLine {
        std::string source;
        double damage = 0.0;  // hit points taken from enemies (overkill not counted)
        std::int32_t kills = 0;
    };
    struct HurtLine {
        std::string source;
        double damage = 0.0;  // hit points the hero lost
    };

    static RunStatistics& Current();

    void Reset();

    // An enemy lost `damage` hit points to `source`; `killed` when that ended its life.
    void Dealt(std::string_view source, float damage);
    void Killed(std::string_view source);
    // The hero lost `damage` hit points to `source` / regained `amount`.
    void Hurt(std::string_view source, float damage);
    void Healed(float amount);
    void GemCollected() { ++_gems; }
    void CoinsGained(std::int64_t coins) { _coins += coins; }
    void LevelReached(std::int32_t level) { _level = level; }

    const std::vector<DealerLine>& Dealers() const { return _dealers; }
    const std::vector<HurtLine>& HurtSources() const { return _hurt; }
    // The dealers by damage, largest first (ties by first appearance).
    std::vector<DealerLine> DealersByDamage() const;
    std::vector<HurtLine> HurtByDamage() const;
    std::int32_t Kills() const;
    double DamageDealt() const;
    double DamageTaken() const;
    // One source's share; 0 when it never appeared.
    double DamageTakenFrom(std::string_view source) const;
    double Healing() const { return _healing; }
    std::int32_t Gems() const { return _gems; }
    std::int64_t Coins() const { return _coins; }
    std::int32_t Level() const { return _level; }

    // The tally as report lines ("statistics: ..."), one per dealer and hurt source, for the
    // scenario report and logs; texts are the keys, not translated.
    std::string Text() const;

  private:
    std::vector<DealerLine> _dealers;
    std::vector<HurtLine> _hurt;
    double _healing = 0.0;
    std::int32_t _gems = 0;
    std::int64_t _coins = 0;
    std::int32_t _level = 1;
};
