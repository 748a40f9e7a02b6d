/*
 * Extends the knife strike with a second effect, timed from the end of the warning.
 */
#include "game/enemies/BossFireball.h"

#include "engine/core/CloneMap.h"
#include "engine/core/GameObject.h"

void BossFireball::CautionEnd() {
    BossKnife::CautionEnd();
    Invoke("ShowParticle2", kSecondEffectDelay, [this] { ShowParticle2(); });
}

void BossFireball::ShowParticle2() {
    Show(lightningParticle2.get());
}

void BossFireball::OnCloned(const engine::CloneMap& map) {
    BossKnife::OnCloned(map);
    // The base remaps only its own references, so this class must add the one it declares.
    map.Remap(lightningParticle2);
}
