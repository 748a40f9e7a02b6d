/*
 * Turns the enemies' scene values into templates and live scene objects. LoadValues hands Check to
 * the section loader, and the building code relies on what Check tested, such as list sizes and
 * three-number vectors, without testing it again. Build first lets BuildTemplates set the layer
 * rules and fill the template library, then looks the templates up by name for the spawner, and
 * last adds the hero's reach and the screen volume. The library is the state these steps share, so
 * the names used to create and to look up must match.
 */
#include "game/scene/EnemyScene.h"

#include "game/scene/SceneSection.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/render/CrowdAnimation.h"
#include "game/data/DataFile.h"
#include "game/enemies/EnemyController.h"
#include "game/enemies/EnemyCreator.h"
#include "game/enemies/EnemyType.h"
#include "game/enemies/PooledEffect.h"
#include "game/enemies/ScreeningEnemy.h"
#include "game/player/PlayerManager.h"
#include "game/scene/EnemyPhysics.h"

namespace {

// The hero's layer when the strikes' rules are set before the hero exists.
constexpr int kHeroLayer = 9;

const std::string kWhere = std::string(EnemyScene::kFileName) + ": " + EnemyScene::kSection;

// Names one list entry in a problem text, counting from 0: At("Kinds", 2) gives "Scene.json:
// enemies.Kinds[2]".
std::string At(const char* table, std::size_t i) {
    return kWhere + "." + table + "[" + std::to_string(i) + "]";
}

// Shared by the kinds and the bosses. The tests read !(x > 0) rather than x <= 0 so that NaN,
// which fails both comparisons, is reported too. Each speed is tested on its own, so one entry can
// add up to three problems.
void CheckMotion(const std::string& at, float run, float rotate, float attackSpeed,
                 std::vector<std::string>& problems) {
    if (!(run > 0.0f)) problems.push_back(at + ": EnemyRunSpeed must be above 0");
    if (!(rotate > 0.0f)) problems.push_back(at + ": EnemyRotateSpeed must be above 0");
    if (!(attackSpeed > 0.0f)) problems.push_back(at + ": EnemyAttackSpeed must be above 0");
}

// A held item (weapon or shield): its own crowd instance, attached to a hand at EnemyInit.
engine::GameObject* MakeHeld(engine::GameObject* enemy, const char* name, const std::string& mesh) {
    // Without a mesh name no object is made, and the controller's Weapon or Shield is set to null
    // for that kind.
    if (mesh.empty()) return nullptr;
    engine::GameObject* held = engine::GameObject::Create(name, enemy->Transform());
    held->AddComponent<engine::CrowdAnimation>()->mesh = mesh;
    return held;
}

// Needs an entry at index kind, which Check's size rule provides; the access is not
// bounds-checked. Returns null when the library gives no template, and BuildTemplates then skips
// that kind.
engine::GameObject* MakeEnemy(const EnemyScene::Values& values, int kind, engine::GameObject* blood) {
    const EnemyScene::KindValues& k = values.Kinds[static_cast<std::size_t>(kind)];
    engine::GameObject* templ = engine::TemplateLibrary::Current().Create("Enemies/" + k.Name);
    if (!templ) return nullptr;
    templ->SetTag(EnemyController::kEnemyTag);
    templ->SetLayer(values.EnemyLayer);
    // The first child is the body the crowd renderer draws.
    engine::GameObject* body = engine::GameObject::Create("Body", templ->Transform());
    auto* animation = body->AddComponent<engine::CrowdAnimation>();
    animation->mesh = k.Name;
    EnemyPhysics::AddEnemyBody(templ, values.BodyRadius, values.BodyHeight, values.BodyMass,
                               values.EnemyLayer);
    auto* controller = templ->AddComponent<EnemyController>();
    // The list position is the type. Check matches each Name to the EnemyTypeName of its index, so
    // the mesh, speeds and type of an entry belong together.
    controller->_EnemyType = static_cast<EnemyType>(kind);
    controller->enemyAnimation = animation;
    controller->BlodEffect = blood;
    // The held items are made after the body, so that the body stays the first child.
    controller->Weapon = MakeHeld(templ, "Weapon", k.Weapon);
    controller->Shield = MakeHeld(templ, "Shield", k.Shield);
    controller->EnemyRunSpeed = k.EnemyRunSpeed;
    controller->EnemyRotateSpeed = k.EnemyRotateSpeed;
    controller->EnemyAttackSpeed = k.EnemyAttackSpeed;
    controller->HeldLayer = values.HeldLayer;
    return templ;
}

}  // namespace

std::optional<EnemyScene::Values> EnemyScene::LoadValues(std::vector<std::string>& problems) {
    return LoadSceneSection<Values>(kFileName, kSection, problems, &EnemyScene::Check);
}

// Appends every problem instead of stopping at the first, so one start attempt shows them all.
// GameScene::LoadValues compares the problem count before and after, so a single entry is enough
// to refuse the start.
void EnemyScene::Check(const Values& values, std::vector<std::string>& problems) {
    if (!(values.TimeToCreate > 0.0f)) problems.push_back(kWhere + ".TimeToCreate: must be above 0");
    if (values.EnemyLayer < 0 || values.EnemyLayer > 31)
        problems.push_back(kWhere + ".EnemyLayer: outside 0..31");
    // EnemyLayer's own range is tested above; this adds the ranges of the other two and that all
    // three differ. Layers 10, 11 and 12 pass, while a ReachLayer of 10 beside an EnemyLayer of 10
    // is reported.
    if (values.ScreenLayer < 0 || values.ScreenLayer > 31 || values.ReachLayer < 0 ||
        values.ReachLayer > 31 || values.ScreenLayer == values.EnemyLayer ||
        values.ReachLayer == values.EnemyLayer || values.ReachLayer == values.ScreenLayer)
        problems.push_back(kWhere + ": EnemyLayer, ReachLayer and ScreenLayer must be three layers of 0..31");
    // Only the signs are tested, not whether the height covers twice the radius;
    // GameScene::CapsulesThatDoNotFit looks at that once the templates exist.
    if (!(values.BodyRadius > 0.0f) || !(values.BodyHeight > 0.0f) || !(values.BodyMass > 0.0f))
        problems.push_back(kWhere + ": BodyRadius, BodyHeight and BodyMass must be above 0");
    if (!(values.Reach > 0.0f))
        problems.push_back(kWhere + ".Reach: must be above 0 (the hero's reach past its body)");
    if (values.Kinds.size() != kEnemyKinds)
        problems.push_back(kWhere + ".Kinds: 6 enemy kinds expected, found " +
                           std::to_string(values.Kinds.size()));
    for (std::size_t i = 0; i < values.Kinds.size(); ++i) {
        const KindValues& k = values.Kinds[i];
        const std::string at = At("Kinds", i);
        // A surplus entry has no EnemyType to compare with: in a list of seven, index 6 skips the
        // name test but still gets its speeds checked.
        if (i < kEnemyKinds && k.Name != EnemyTypeName(static_cast<EnemyType>(i)))
            problems.push_back(at + ": Name must be " +
                               std::string(EnemyTypeName(static_cast<EnemyType>(i))) + ", found \"" + k.Name +
                               "\"");
        CheckMotion(at, k.EnemyRunSpeed, k.EnemyRotateSpeed, k.EnemyAttackSpeed, problems);
    }
    if (values.Bosses.size() != kBosses)
        problems.push_back(kWhere + ".Bosses: 5 bosses expected, found " +
                           std::to_string(values.Bosses.size()));
    for (std::size_t i = 0; i < values.Bosses.size(); ++i) {
        const BossScene::BossValues& b = values.Bosses[i];
        const std::string at = At("Bosses", i);
        BossScene::Check(at, i, b, problems);
        CheckMotion(at, b.EnemyRunSpeed, b.EnemyRotateSpeed, b.EnemyAttackSpeed, problems);
    }
    // Each layer is compared with those tested before it, so with the HeldLayer test below all
    // five end up different. The defaults 10, 11, 12, 14 and 15 pass.
    if (values.StrikeLayer < 0 || values.StrikeLayer > 31 || values.StrikeLayer == values.EnemyLayer ||
        values.StrikeLayer == values.ReachLayer || values.StrikeLayer == values.ScreenLayer)
        problems.push_back(kWhere + ".StrikeLayer: a layer of 0..31 of its own");
    if (values.HeldLayer < 0 || values.HeldLayer > 31 || values.HeldLayer == values.EnemyLayer ||
        values.HeldLayer == values.ReachLayer || values.HeldLayer == values.ScreenLayer ||
        values.HeldLayer == values.StrikeLayer)
        problems.push_back(kWhere + ".HeldLayer: a layer of 0..31 of its own");
    auto vec3 = [&](const std::vector<float>& v, const char* name, bool positive) {
        // The length must be exact because Build reads elements 0 to 2 directly.
        bool ok = v.size() == 3;
        // f == f is false only for NaN, so an offset may be zero or negative, while each size must
        // be above 0.
        for (float f : v) ok = ok && (positive ? f > 0.0f : f == f);
        if (!ok)
            problems.push_back(kWhere + "." + name + ": three numbers expected" +
                               (positive ? ", each above 0" : ""));
    };
    vec3(values.ScreenVolumeSize, "ScreenVolumeSize", true);
    vec3(values.ScreenVolumeOffset, "ScreenVolumeOffset", false);
    const EndlessHordeFigures& endless = values.Endless;
    const std::string at = kWhere + ".Endless";
    if (!(endless.Tick > 0.0f)) problems.push_back(at + ".Tick: must be above 0");
    // With a Tick of 0.5, a StepSeconds of 0.5 passes and 0.4 is reported.
    if (!(endless.StepSeconds >= endless.Tick))
        problems.push_back(at + ".StepSeconds: must be at least one Tick");
    if (!(endless.CapGrowth >= 1.0f))
        problems.push_back(at + ".CapGrowth: must be 1 or more (the cap never shrinks)");
    if (!(endless.StrengthStep >= 0.0f)) problems.push_back(at + ".StrengthStep: must be 0 or more");
    if (endless.CapLimit < EnemyCreator::kMainStreamCap)
        problems.push_back(at + ".CapLimit: must be at least the main stream's " +
                           std::to_string(EnemyCreator::kMainStreamCap));
}

void EnemyScene::BuildTemplates(const Values& values) {
    // Comes before the early return below, so the layer rules are set again on each call, even
    // when the templates already exist.
    EnemyPhysics::SetLayerRules(values.EnemyLayer, values.ReachLayer, values.ScreenLayer, values.HeldLayer);
    // Strikes meet the hero only (on its layer, when the hero is already there).
    const PlayerManager* manager = PlayerManager::Instance();
    const engine::Transform* hero = manager ? manager->player.get() : nullptr;
    BossScene::SetStrikeLayerRules(values.StrikeLayer, hero ? hero->GameObject()->Layer() : kHeroLayer);
    engine::TemplateLibrary& library = engine::TemplateLibrary::Current();
    // One template stands for the whole set: once it exists, a later call keeps the present
    // templates, even if its values differ.
    if (library.Has("Enemies/Normal")) return;
    // Made before the enemies, because every kind and every boss is handed this same blood
    // template.
    engine::GameObject* blood = library.Create(kBloodTemplate);
    blood->AddComponent<PooledEffect>();
    for (int kind = 0; kind < kEnemyKinds; ++kind)
        if (engine::GameObject* templ = MakeEnemy(values, kind, blood))
            EnemyCreator::PlayOnCrowd(*templ, values.CrowdFile);
    for (const BossScene::BossValues& b : values.Bosses)
        BossScene::MakeBoss(b, values.EnemyLayer, values.StrikeLayer, values.BodyMass, blood);
}

// Expects values that passed Check and a hero that is already built. Without a PlayerManager or
// its hero the reach is left out and the rest is still made, which is why GameScene::Build runs
// the player part first.
EnemyCreator* EnemyScene::Build(const Values& values) {
    BuildTemplates(values);
    engine::TemplateLibrary& library = engine::TemplateLibrary::Current();

    engine::GameObject* spawner = engine::GameObject::Create("EnemyCreator");
    spawner->SetActive(false);  // filled before it wakes up: Awake loads the crowd for the templates
    auto* creator = spawner->AddComponent<EnemyCreator>();
    creator->TimeToCreate = values.TimeToCreate;
    creator->CrowdFilePath = values.CrowdFile;
    creator->Endless = values.Endless;
    creator->EndlessCapLimit = values.Endless.CapLimit;
    // Keeps the order of Kinds, so position i in Enemy is the template of EnemyType i.
    for (const KindValues& k : values.Kinds) creator->Enemy.emplace_back(library.Get("Enemies/" + k.Name));
    for (const BossScene::BossValues& b : values.Bosses)
        creator->Boss.emplace_back(library.Get("Bosses/" + b.Name));
    spawner->SetActive(true);

    // The hero's reach, on the hero the player part built.
    if (const PlayerManager* manager = PlayerManager::Instance())
        if (engine::Transform* hero = manager->player.get())
            EnemyPhysics::AddHeroReach(hero->GameObject(), values.Reach, values.ReachLayer);

    engine::GameObject* volume = engine::GameObject::Create("ScreeningEnemy");
    const glm::vec3 size(values.ScreenVolumeSize[0], values.ScreenVolumeSize[1], values.ScreenVolumeSize[2]);
    EnemyPhysics::AddScreenVolume(volume, size, values.ScreenLayer);
    auto* screening = volume->AddComponent<ScreeningEnemy>();
    screening->FollowOffset =
        glm::vec3(values.ScreenVolumeOffset[0], values.ScreenVolumeOffset[1], values.ScreenVolumeOffset[2]);
    return creator;
}
