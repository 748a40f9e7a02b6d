/*
 * Turns boss settings into templates that the game can spawn. Check lists what is wrong with the
 * settings; MakeBoss does not repeat those tests, so it relies on values that passed. MakeBoss
 * builds the body, then the attack templates, and last the boss component, which receives the
 * attacks as its bullets. An attack is a single strike, a group that refers to a strike template
 * of its own, or a split that refers to an enemy template. SetStrikeLayerRules separately limits
 * which layers a strike can meet.
 */
#include "game/scene/BossScene.h"

#include <glm/vec4.hpp>

#include "engine/core/Engine.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "game/enemies/BatBoss.h"
#include "game/enemies/BossFire.h"
#include "game/enemies/BossFireball.h"
#include "game/enemies/BossFireballGroupSkill.h"
#include "game/enemies/BossKnife.h"
#include "game/enemies/BossLightning.h"
#include "game/enemies/BossSplitSkill.h"
#include "game/enemies/EnemyController.h"
#include "game/enemies/EnemyType.h"
#include "game/enemies/KnightBoss.h"
#include "game/enemies/LightningGroupSkill.h"
#include "game/enemies/RockBoss.h"
#include "game/enemies/SpiderBoss.h"
#include "game/player/HeroAnimator.h"
#include "game/scene/EnemyPhysics.h"

namespace {

constexpr int kLayers = 32;
// These names must match the branches of MakeAttack: a kind added only here would pass Check and
// then give a null attack.
const char* const kKinds[] = {"Fireball", "Knife", "Lightning", "FireballGroup", "LightningGroup", "Split"};

// The comparison is exact, so "fireball" in lower case is unknown.
bool KnownKind(const std::string& kind) {
    for (const char* k : kKinds)
        if (kind == k) return true;
    return false;
}

// A drawn part of an effect: a primitive at `at`, scaled, in `colour`; shown by activating it.
engine::GameObject* Part(engine::GameObject* parent, const char* name, engine::MeshId mesh, glm::vec3 at,
                         glm::vec3 scale, glm::vec4 colour, bool active = false) {
    // Position and scale are relative to the parent, so for a part nested in another part they are
    // multiplied by that part's scale.
    engine::GameObject* part = engine::GameObject::Create(name, parent->Transform());
    part->Transform()->SetLocalPosition(at);
    part->Transform()->SetLocalScale(scale);
    auto* look = part->AddComponent<engine::MeshRenderer>();
    look->mesh = mesh;
    look->colour = colour;
    // Top parts start hidden until their effect shows them. Nested parts are created active,
    // because they then appear and vanish together with their parent.
    part->SetActive(active);
    return part;
}

// The warning on the ground: a red disc of the strike's size with a paler centre.
engine::GameObject* Caution(engine::GameObject* parent, float radius) {
    // The scale is a diameter: a radius of 1.5 gives a disc 3 across.
    engine::GameObject* caution = Part(parent, "Caution", engine::Renderer::kCylinder, {0, 0.03f, 0},
                                       {2 * radius, 0.03f, 2 * radius}, {0.95f, 0.18f, 0.12f, 1});
    // Scaled by the disc, this covers 55% of its width and sits 0.6 x 0.03 = 0.018 higher, so the
    // paler face is not hidden inside the red one.
    Part(caution, "Centre", engine::Renderer::kCylinder, {0, 0.6f, 0}, {0.55f, 1.0f, 0.55f},
         {1.0f, 0.6f, 0.2f, 1}, true);
    return caution;
}

// Builds one strike template: a trigger circle, the visible parts and the component for the kind.
// Each branch sets what is special to its component, and the shared fields follow once at the end
// through the BossStrike pointer. A kind other than "Fireball" or "Knife" becomes lightning, so
// callers pass only the three strike kinds.
engine::GameObject* MakeStrike(const std::string& name, const std::string& kind,
                               const BossScene::AttackValues& a, int strikeLayer) {
    engine::GameObject* root = engine::TemplateLibrary::Current().Create(name);
    root->SetLayer(strikeLayer);
    auto* circle = root->AddComponent<engine::SphereCollider>();
    // A trigger reports who is inside without pushing anybody away.
    circle->SetIsTrigger(true);
    circle->SetRadius(a.StrikeRadius);
    circle->SetCenter({0, 0.5f, 0});
    // Starts switched off, so a strike that has just appeared touches nobody until its collider is
    // enabled; the component gets hold of it below as `collision`.
    circle->SetEnabled(false);
    const float r = a.StrikeRadius;
    BossStrike* strike = nullptr;
    if (kind == "Fireball") {
        auto* fireball = root->AddComponent<BossFireball>();
        fireball->lightningParticle = Part(root, "Fireball", engine::Renderer::kSphere, {0, 0.9f * r, 0},
                                           glm::vec3(1.6f * r), {1.0f, 0.45f, 0.08f, 1});
        // The flames span the whole hit circle: with r = 2 they are 4 across, the same as the
        // warning disc.
        fireball->lightningParticle2 = Part(root, "Flames", engine::Renderer::kCylinder, {0, 0.06f, 0},
                                            {2 * r, 0.1f, 2 * r}, {0.85f, 0.2f, 0.05f, 1});
        fireball->attackInterval = a.AttackInterval;
        strike = fireball;
    } else if (kind == "Knife") {
        auto* knife = root->AddComponent<BossKnife>();
        engine::GameObject* slash = Part(root, "Slash", engine::Renderer::kCylinder, {0, 0.5f, 0},
                                         {2 * r, 0.08f, 2 * r}, {0.85f, 0.9f, 1.0f, 1});
        // The blade: a long bright bar across the circle.
        Part(slash, "Blade", engine::Renderer::kBox, {0, 3.0f, 0}, {1.0f, 2.0f, 0.12f}, {1, 1, 1, 1}, true);
        // The blade is a child of the slash, so this one reference shows both. The slash's
        // thickness of 0.08 also shrinks the blade's height offset, from 3.0 to 0.24.
        knife->lightningParticle = slash;
        knife->attackInterval = a.AttackInterval;
        strike = knife;
    } else {
        auto* lightning = root->AddComponent<BossLightning>();
        // Centred at 5 with a height of 10, the column reaches from the ground up to 10.
        engine::GameObject* column = Part(root, "Column", engine::Renderer::kCylinder, {0, 5.0f, 0},
                                          {0.7f * r, 10.0f, 0.7f * r}, {0.75f, 0.85f, 1.0f, 1});
        // In the column's scale the offset becomes -0.495 x 10 = -4.95, which puts the glow 0.05
        // above the ground; its width is 2.6 x 0.7 r = 1.82 r.
        Part(column, "Glow", engine::Renderer::kCylinder, {0, -0.495f, 0}, {2.6f, 0.01f, 2.6f},
             {0.55f, 0.7f, 1.0f, 1}, true);
        lightning->lightningParticle = column;
        // Lightning takes this scale where the other two take AttackInterval; that setting is not
        // passed on here.
        lightning->lightningScale = a.LightningScale;
        strike = lightning;
    }
    strike->cautionParticle = Caution(root, r);
    strike->skillDamage = a.SkillDamage;
    strike->collision = circle;
    strike->hitSound = a.Sound;
    return root;
}

// Chooses the template's shape by Kind and returns its root, or null when the kind matches no
// branch.
engine::GameObject* MakeAttack(const std::string& name, const BossScene::AttackValues& a, int strikeLayer) {
    engine::TemplateLibrary& library = engine::TemplateLibrary::Current();
    if (a.Kind == "Fireball" || a.Kind == "Knife" || a.Kind == "Lightning")
        return MakeStrike(name, a.Kind, a, strikeLayer);
    if (a.Kind == "FireballGroup" || a.Kind == "LightningGroup") {
        const bool fire = a.Kind == "FireballGroup";
        // The repeated strike is a template of its own, named under the group's name so that the
        // two do not collide in the library.
        engine::GameObject* strike =
            MakeStrike(name + "/Strike", fire ? "Fireball" : "Lightning", a, strikeLayer);
        engine::GameObject* root = library.Create(name);
        // The two components have different pointer types, so one side is cast to the common base
        // to give the conditional a single type.
        BossStrikeGroup* group =
            fire ? static_cast<BossStrikeGroup*>(root->AddComponent<BossFireballGroupSkill>())
                 : root->AddComponent<LightningGroupSkill>();
        group->skillPrefab = strike;
        group->lightningNumber = a.Number;
        group->timeInterval = a.TimeInterval;
        group->skillCreatorRadius = a.CreatorRadius;
        return root;
    }
    if (a.Kind == "Split") {
        engine::GameObject* root = library.Create(name);
        auto* split = root->AddComponent<BossSplitSkill>();
        engine::GameObject* marker = engine::GameObject::Create("CautionRoot", root->Transform());
        // The ring hangs below this marker, so moving the marker carries the whole warning along.
        split->cautionRoot = marker->Transform();
        // A ring of the split's radius: a dark-red disc with the inside cut out by a paler one.
        engine::GameObject* ring =
            Part(marker, "Caution", engine::Renderer::kCylinder, {0, 0.02f, 0},
                 {2 * a.SplitRadius + 0.6f, 0.02f, 2 * a.SplitRadius + 0.6f}, {0.8f, 0.1f, 0.35f, 1});
        // With SplitRadius 3 the ring is 6.6 across and the inside 0.8 of that, 5.28. The visible
        // band runs from 2.64 to 3.3 off the centre, with the split radius inside it.
        Part(ring, "Inside", engine::Renderer::kCylinder, {0, 0.6f, 0}, {0.8f, 1.0f, 0.8f},
             {0.45f, 0.12f, 0.3f, 1}, true);
        split->cautionParticle = ring;
        // Looked up while the boss is being built, so the enemy templates have to be in the
        // library before the bosses.
        split->splitEnemy = library.Get("Enemies/" + a.SplitEnemy);
        // Number counts the enemies here, but the strikes in a group.
        split->splitNumber = a.Number;
        split->radius = a.SplitRadius;
        split->splitBeginDownTime = a.SplitBeginDownTime;
        split->hitSound = a.Sound;
        return root;
    }
    return nullptr;
}

// Fits any boss class that has `bullet` and `skillTimeInterval`; these fields are set on the
// concrete type, not through BossBase.
template <typename Boss>
Boss* AddOneAttack(engine::GameObject* templ, const BossScene::BossValues& b, engine::GameObject* first) {
    auto* boss = templ->AddComponent<Boss>();
    boss->bullet = first;
    boss->skillTimeInterval = b.SkillTimeInterval;
    return boss;
}

// Needs a class that also has `bullet2` and `skill2TimeInterval`, which is why one-attack bosses
// go through the other helper.
template <typename Boss>
Boss* AddTwoAttacks(engine::GameObject* templ, const BossScene::BossValues& b, engine::GameObject* first,
                    engine::GameObject* second) {
    auto* boss = templ->AddComponent<Boss>();
    boss->bullet = first;
    boss->skillTimeInterval = b.SkillTimeInterval;
    boss->bullet2 = second;
    boss->skill2TimeInterval = b.Skill2TimeInterval;
    return boss;
}

}  // namespace

// Appends every problem found instead of stopping at the first, so one pass shows all of them;
// `at` prefixes each message to tell which boss it concerns.
void BossScene::Check(const std::string& at, std::size_t index, const BossValues& b,
                      std::vector<std::string>& problems) {
    if (b.Name.empty()) problems.push_back(at + ": no Name");
    // The index test comes first, so kClasses is read only for the first five entries; the order
    // of the bosses in the settings therefore fixes their classes.
    if (index < 5 && b.Class != kClasses[index])
        problems.push_back(at + ": Class must be " + kClasses[index] + ", found \"" + b.Class + "\"");
    // Written as "not above 0" rather than "0 or below" so that NaN, which fails every comparison,
    // is reported too.
    if (!(b.HitPoint > 0.0f) || !(b.NextHitPoint > 0.0f))
        problems.push_back(at + ": HitPoint and NextHitPoint must be above 0");
    if (!(b.Radius > 0.0f) || !(b.Scale > 0.0f))
        problems.push_back(at + ": Radius and Scale must be above 0");
    // A Radius of 0.5 needs a Height of at least 1.0, since the two round ends alone take up that
    // much.
    if (!engine::CapsuleCollider::FitsItsHeight(b.Radius, b.Height))
        problems.push_back(
            at + ": Height must be at least twice the Radius (the body would reach into the ground)");
    // The second interval is tested for one-attack bosses as well, so it must hold a positive
    // value even where it is not used.
    if (!(b.EntranceSeconds >= 0.0f) || !(b.SkillTimeInterval > 0.0f) || !(b.Skill2TimeInterval > 0.0f))
        problems.push_back(at + ": EntranceSeconds must be 0 or more, the attack intervals above 0");
    // Must agree with the classes that MakeBoss sends to AddTwoAttacks.
    const bool two = b.Class == "KnightBoss" || b.Class == "RockBoss";
    auto attack = [&](const AttackValues& a, const char* which, bool needed) {
        const std::string where = at + "." + which;
        // An attack without a kind has nothing more to test; it counts as a problem only where the
        // boss needs it.
        if (a.Kind.empty()) {
            if (needed) problems.push_back(where + ": no Kind");
            return;
        }
        if (!KnownKind(a.Kind)) problems.push_back(where + ": unknown Kind \"" + a.Kind + "\"");
        // All these values are tested whatever the kind is: a Knife with SplitRadius 0 is reported
        // although it never splits.
        if (!(a.SkillDamage >= 0.0f) || !(a.AttackInterval > 0.0f) || !(a.StrikeRadius > 0.0f) ||
            !(a.TimeInterval > 0.0f) || !(a.CreatorRadius >= 0.0f) || !(a.SplitRadius > 0.0f) ||
            !(a.SplitBeginDownTime >= 0.0f) || !(a.LightningScale > 0.0f) || a.Number < 1)
            problems.push_back(where + ": damage, intervals, radii, scale and Number must be above 0");
        // EnemyType::Boss is not among the accepted kinds, so a split cannot name a boss.
        if (a.Kind == "Split" && a.SplitEnemy != EnemyTypeName(EnemyType::Normal) &&
            a.SplitEnemy != EnemyTypeName(EnemyType::Lancer) &&
            a.SplitEnemy != EnemyTypeName(EnemyType::Axeman) &&
            a.SplitEnemy != EnemyTypeName(EnemyType::Saber) &&
            a.SplitEnemy != EnemyTypeName(EnemyType::Shielder) &&
            a.SplitEnemy != EnemyTypeName(EnemyType::Caster))
            problems.push_back(where + ": SplitEnemy must name an enemy kind, found \"" + a.SplitEnemy +
                               "\"");
    };
    attack(b.First, "First", true);
    attack(b.Second, "Second", two);
    // The reverse of the missing second attack, which the call above reports for the two-attack
    // classes.
    if (!two && !b.Second.Kind.empty())
        problems.push_back(at + ".Second: a one-attack boss has no second attack");
}

// Builds the whole boss under "Bosses/" plus its name and returns the template, or null when the
// library gives none. `blood` is only referred to, so bosses built with the same object share it.
engine::GameObject* BossScene::MakeBoss(const BossValues& b, int enemyLayer, int strikeLayer, float bodyMass,
                                        engine::GameObject* blood) {
    engine::GameObject* templ = engine::TemplateLibrary::Current().Create("Bosses/" + b.Name);
    if (!templ) return nullptr;
    templ->SetTag(EnemyController::kBossTag);
    templ->SetLayer(enemyLayer);
    engine::GameObject* model = engine::GameObject::Create("Model", templ->Transform());
    // The scale goes on the model child and not on the root, so the body keeps the Radius and
    // Height from the settings.
    model->Transform()->SetLocalScale(glm::vec3(b.Scale));
    // Ten times the given mass: a bodyMass of 5 makes a boss of 50, which is harder to push about.
    EnemyPhysics::AddEnemyBody(templ, b.Radius, b.Height, bodyMass * 10.0f, enemyLayer);
    auto* animator = templ->AddComponent<HeroAnimator>();
    auto* controller = templ->AddComponent<EnemyController>();
    controller->_EnemyType = EnemyType::Boss;
    controller->animator = animator;
    controller->BlodEffect = blood;
    controller->HitPoint = b.HitPoint;
    controller->NextHitPoint = b.NextHitPoint;
    controller->EnemyAttack = b.EnemyAttack;
    controller->EnemyRunSpeed = b.EnemyRunSpeed;
    controller->EnemyRotateSpeed = b.EnemyRotateSpeed;
    controller->EnemyAttackSpeed = b.EnemyAttackSpeed;

    // For a boss named "Bat" the attacks become "BossAttacks/Bat/First" and
    // "BossAttacks/Bat/Second", and a group's strike "BossAttacks/Bat/First/Strike". Boss names
    // must therefore differ.
    const std::string prefix = "BossAttacks/" + b.Name + "/";
    engine::GameObject* first = MakeAttack(prefix + "First", b.First, strikeLayer);
    engine::GameObject* second =
        b.Second.Kind.empty() ? nullptr : MakeAttack(prefix + "Second", b.Second, strikeLayer);
    // The last branch takes every class not named before it, so a misspelt class would come out as
    // a RockBoss; Check guards the first five entries against that.
    BossBase* boss = nullptr;
    if (b.Class == "BatBoss")
        boss = AddOneAttack<BatBoss>(templ, b, first);
    else if (b.Class == "BossFire")
        boss = AddOneAttack<BossFire>(templ, b, first);
    else if (b.Class == "SpiderBoss")
        boss = AddOneAttack<SpiderBoss>(templ, b, first);
    else if (b.Class == "KnightBoss")
        boss = AddTwoAttacks<KnightBoss>(templ, b, first, second);
    else
        boss = AddTwoAttacks<RockBoss>(templ, b, first, second);
    // Belongs to the common base, so it is set once here for all five classes.
    boss->EntranceSeconds = b.EntranceSeconds;
    return templ;
}

// Goes through layers 0 to 31, the strike layer itself included. With heroLayer 6, the pair with
// layer 6 gets false, which also lifts an earlier ignore, and the other 31 get true.
void BossScene::SetStrikeLayerRules(int strikeLayer, int heroLayer) {
    for (int layer = 0; layer < kLayers; ++layer)
        engine::Physics::IgnoreLayerCollision(strikeLayer, layer, layer != heroLayer);
}
