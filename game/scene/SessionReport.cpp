/*
 * Keeps the text log of a session and computes the hash that replays are compared by. The
 * constructor hooks the game manager's start and finish callbacks, which append lines to a shared
 * state; EndFrame advances the frame number those lines quote. StateCheck is independent of that
 * state: it reads the live managers and the random source and changes neither.
 */
#include "game/scene/SessionReport.h"

#include <bit>

#include <fmt/format.h>

#include "engine/core/Transform.h"
#include "engine/random/Random.h"
#include "engine/time/Time.h"
#include "game/core/GameManager.h"
#include "game/core/SaveData.h"
#include "game/player/PlayerManager.h"

namespace {

const char* EndingName(EndingMode mode) {
    switch (mode) {
        case EndingMode::Victory:
            return "victory";
        case EndingMode::Defeat:
            return "defeat";
        default:
            return "none";
    }
}

// One round of 64-bit FNV-1a over the value's eight bytes, lowest first, so the result doesn't
// depend on the machine's byte order: 0x0102 goes in as 02, 01 and six zeros. The product wraps
// modulo 2^64 by design.
std::uint64_t Mix(std::uint64_t hash, std::uint64_t value) {
    for (int i = 0; i < 8; ++i) {
        hash ^= (value >> (i * 8)) & 0xffu;
        hash *= 1099511628211ull;
    }
    return hash;
}

}  // namespace

SessionReport::SessionReport() {
    GameManager* game = GameManager::Instance();
    if (!game) return;
    // The callbacks hold the state weakly: once the report is gone the lock fails and they do
    // nothing.
    std::weak_ptr<State> weak = _state;
    game->StartGame.Add([weak] {
        auto state = weak.lock();
        if (!state) return;
        ++state->runs;
        // The saved chapter counts from 0, so a stored 0 prints as chapter 1.
        state->lines.push_back(fmt::format("run {0} started at frame {1}: chapter {2}, hero {3}", state->runs,
                                           state->frame, SaveData::Chapter() + 1, SaveData::JellyType()));
    });
    game->FinshGame.Add([weak] {
        auto state = weak.lock();
        GameManager* manager = GameManager::Instance();
        if (!state || !manager) return;
        const PlayerManager* player = PlayerManager::Instance();
        // Without a player or its transform the line still appears, with the hero at the origin.
        const engine::Transform* hero = player ? player->player.get() : nullptr;
        const glm::vec3 at = hero ? hero->Position() : glm::vec3(0.0f);
        state->lines.push_back(fmt::format(
            "run {0} ended at frame {1}: {2} after {3:.3f} s, kills {4}, level {5}, hit points {6:.3f}, "
            "coins {7}, tickets {8}, hero at ({9:.3f}, {10:.3f})",
            state->runs, state->frame, EndingName(manager->endingMode), manager->ChapterProgressSeconds(),
            manager->Kills, player ? player->Level : 0, player ? player->HitPoint : 0.0f, manager->Coin(),
            manager->Ticket(), at.x, at.z));
    });
}

SessionReport::~SessionReport() = default;

std::vector<std::string> SessionReport::Finish() const {
    // Works on a copy, so calling Finish twice doesn't leave a closing line in the stored log.
    std::vector<std::string> lines = _state->lines;
    lines.push_back(fmt::format("session: {0} frames, {1:.3f} s of game time, {2} run(s)", _state->frame,
                                engine::Time::UnscaledTime(), _state->runs));
    return lines;
}

std::uint64_t SessionReport::StateCheck() {
    std::uint64_t hash = 14695981039346656037ull;
    // This has to be a copy: drawing from the engine itself would advance the game's own sequence,
    // and taking a check would change the run it checks.
    std::mt19937_64 next = engine::Random::Engine();
    hash = Mix(hash, next());
    if (const GameManager* game = GameManager::Instance()) {
        hash = Mix(hash, static_cast<std::uint64_t>(game->Kills));
        // Floats are hashed by their exact bits, so even a difference in the last digit changes
        // the check.
        hash = Mix(hash, std::bit_cast<std::uint32_t>(game->ChapterProgressSeconds()));
        hash = Mix(hash, game->LiveEnemyCount());
    }
    if (const PlayerManager* player = PlayerManager::Instance()) {
        hash = Mix(hash, std::bit_cast<std::uint32_t>(player->HitPoint));
        if (const engine::Transform* hero = player->player.get()) {
            const glm::vec3 at = hero->Position();
            hash = Mix(hash, std::bit_cast<std::uint32_t>(at.x));
            hash = Mix(hash, std::bit_cast<std::uint32_t>(at.z));
        }
    }
    return hash;
}
