/*
 * Times the volleys of comets and picks where they land. Update gathers the positions of the
 * living enemies on screen, DensestPoints turns them into aims, and each aim gets one clone of the
 * template. The row is written into the clone's BulletData, from which CometBullet reads it in its
 * own Start.
 */
#include "game/skills/CometCreator.h"

#include <glm/geometric.hpp>

#include "engine/core/Engine.h"
#include "engine/time/Time.h"
#include "game/enemies/EnemyController.h"
#include "game/skills/SkillManager.h"

namespace {
// Height is ignored and the distance stays squared, so callers compare it with a squared radius
// and need no root.
float FlatDistance2(glm::vec3 a, glm::vec3 b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return dx * dx + dz * dz;
}
}  // namespace

std::vector<glm::vec3> CometCreator::DensestPoints(const std::vector<glm::vec3>& positions, float radius,
                                                   int comets) {
    std::vector<glm::vec3> aims;
    if (positions.empty() || comets <= 0) return aims;
    const float r2 = radius * radius;
    const std::size_t n = positions.size();
    // Spreads the candidates over a long list: 100 positions give a step of 2 and indices 0, 2 and
    // so on up to 94, which is 48 candidates. Below 96 positions the step is 1.
    const std::size_t step = n > kCandidates ? n / kCandidates : 1;
    struct Candidate {
        glm::vec3 at;
        int around;
    };
    std::vector<Candidate> candidates;
    for (std::size_t c = 0; c < n && candidates.size() < kCandidates; c += step) {
        int around = 0;
        // The candidate counts itself too, so around is at least 1.
        for (const glm::vec3& p : positions) around += FlatDistance2(p, positions[c]) <= r2;
        candidates.push_back({positions[c], around});
    }
    while (static_cast<int>(aims.size()) < comets) {
        const Candidate* best = nullptr;
        for (const Candidate& c : candidates) {
            bool clear = true;
            // An aim lies at distance 0 from itself, which is not greater than r2, so a spot
            // already chosen can't be picked again, even with a radius of 0.
            for (const glm::vec3& aimed : aims) clear = clear && FlatDistance2(c.at, aimed) > r2;
            if (clear && (!best || c.around > best->around)) best = &c;
        }
        // No candidate is clear of the blasts any more, so fewer aims than comets are returned.
        // Without this exit the loop would not end.
        if (!best) break;
        aims.push_back(best->at);
    }
    return aims;
}

void CometCreator::Start() {
    abstractSkill::Start();
    if (SkillManager* manager = SkillManager::Instance()) enemyList = &manager->GetScreenEnemysList();
}

void CometCreator::Update() {
    TimeToFire = Interval(skillData);
    timer += engine::Time::DeltaTime();
    if (timer <= TimeToFire) return;
    // Reset before the checks below, so a firing that finds no enemies or no template still uses
    // up its interval.
    timer = 0.0f;
    engine::GameObject* original = Bullet.get();
    if (!enemyList || enemyList->empty() || !original) return;
    _positions.clear();
    for (const engine::Ref<engine::GameObject>& e : *enemyList)
        if (engine::GameObject* object = e.get())
            if (EnemyController* enemy = object->GetComponent<EnemyController>(); enemy && !enemy->isDestroy)
                _positions.push_back(object->Transform()->Position());
    const int comets = skillData.SkillAmount + Copies();
    for (const glm::vec3& at : DensestPoints(_positions, WidenedRadius(skillData), comets)) {
        engine::GameObject* comet = engine::Instantiate(*original, at, glm::quat(1, 0, 0, 0), Transform());
        if (BulletData* d = comet ? comet->GetComponent<BulletData>() : nullptr) d->data = skillData;
    }
}
