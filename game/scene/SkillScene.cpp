/*
 * Builds the templates that skills are made from and the manager that owns them. LoadValues reads
 * the numbers and has Check validate them; Build then sets the layer rules, calls BuildTemplates
 * and hands the resulting skills to a new SkillManager. Within BuildTemplates the dependencies run
 * one way: blast and hit effect, then the projectiles that point at them, then the skills that
 * point at the projectiles. Templates are shared, so a change to one projectile reaches each skill
 * that fires it.
 */
#include "game/scene/SkillScene.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/data/BulletData.h"
#include "game/data/GetData.h"
#include "game/scene/SceneSection.h"
#include "game/skills/AuraBullet.h"
#include "game/skills/BlackHoleBullet.h"
#include "game/skills/BulletController.h"
#include "game/skills/BulletCreator.h"
#include "game/skills/BulletGuided.h"
#include "game/skills/BurstBallBullet.h"
#include "game/skills/CometBullet.h"
#include "game/skills/CometCreator.h"
#include "game/skills/JellyAura.h"
#include "game/skills/JellyShockBullet.h"
#include "game/skills/LighteningBullet.h"
#include "game/skills/LightningCreator.h"
#include "game/skills/MeteoriteBullet.h"
#include "game/skills/MetroriteCteator.h"
#include "game/skills/PassiveSkill.h"
#include "game/skills/PiercingBulletController.h"
#include "game/skills/Skill.h"
#include "game/skills/SkillManager.h"
#include "game/skills/SkillsType.h"
#include "game/skills/SpinBullet.h"
#include "game/skills/Spins.h"
#include "game/skills/TheBurst.h"
#include "game/skills/TornadoBullet.h"
#include "ui/HudSkills.h"

namespace {

// Built from compile-time constants only, so it doesn't depend on the order in which other files
// initialise their statics.
const std::string kWhere = std::string(SkillScene::kFileName) + ": " + SkillScene::kSection;
constexpr int kLayers = 32;

// A body the physics system moves with its transform: projectiles fly by their own code.
void AddKinematicBody(engine::GameObject* object) {
    auto* body = object->AddComponent<engine::Rigidbody>();
    body->SetIsKinematic(true);
    body->SetUseGravity(false);
}

// Returns the collider so that the caller can store it in the component that works with it, as the
// blast, the meteorite and the aura do.
engine::SphereCollider* AddSphere(engine::GameObject* object, float radius, bool trigger) {
    auto* sphere = object->AddComponent<engine::SphereCollider>();
    sphere->SetRadius(radius);
    sphere->SetIsTrigger(trigger);
    return sphere;
}

// Sets the layer of the root object only; children that carry colliders, such as a bullet's
// seeker, must be given theirs separately.
engine::GameObject* NewTemplate(const std::string& name, int layer) {
    engine::GameObject* templ = engine::TemplateLibrary::Current().Create(name);
    if (templ) templ->SetLayer(layer);
    return templ;
}

// A blast: a sphere trigger that TheBurst arms with its radius.
engine::GameObject* MakeBlast(const SkillScene::Values& v) {
    engine::GameObject* templ = NewTemplate("Skills/Projectiles/Blast", v.SkillLayer);
    AddKinematicBody(templ);
    auto* burst = templ->AddComponent<TheBurst>();
    burst->mSphereCollider = AddSphere(templ, 1.0f, true);
    return templ;
}

// Decides two things in MakeBullet: which bullet component is added, and whether the sphere is a
// trigger, which is true for Piercing alone.
enum class BulletKind { Plain, Piercing, Burst };

// Assembles a bullet template in a fixed order: data, body, sphere, then the component for its
// kind, and last the optional seeker. The blast is read for Burst only, so the other kinds pass
// null. The hit effect goes to all three kinds through the shared base class.
engine::GameObject* MakeBullet(const SkillScene::Values& v, const std::string& name, BulletKind kind,
                               bool guided, engine::GameObject* blast, engine::GameObject* hitEffect) {
    engine::GameObject* templ = NewTemplate("Skills/Projectiles/" + name, v.SkillLayer);
    templ->AddComponent<BulletData>();
    AddKinematicBody(templ);
    // Plain and bursting bullets collide with enemies; piercing ones pass through them.
    AddSphere(templ, v.BulletRadius, kind == BulletKind::Piercing);
    abstractBullet* bullet = nullptr;
    switch (kind) {
        case BulletKind::Plain:
            bullet = templ->AddComponent<BulletController>();
            break;
        case BulletKind::Piercing:
            bullet = templ->AddComponent<PiercingBulletController>();
            break;
        case BulletKind::Burst: {
            auto* b = templ->AddComponent<BurstBallBullet>();
            b->burst = blast;
            bullet = b;
            break;
        }
    }
    bullet->BulletSpeed = v.BulletSpeed;
    bullet->JellyBallHitEffect = hitEffect;
    // Finds the BulletData added at the top of this function; without that earlier step the lookup
    // would have nothing to return.
    bullet->bulletData = templ->GetComponent<BulletData>();
    if (guided) {
        // The seeker is a child so that its contacts are not the bullet's hits.
        engine::GameObject* seeker = engine::GameObject::Create("Seeker", templ->Transform());
        seeker->SetLayer(v.SkillLayer);
        // The seeker's sphere is much wider than the bullet's own: with the default values, 8
        // against 0.3.
        AddSphere(seeker, v.GuideRadius, true);
        bullet->Guid = seeker->AddComponent<BulletGuided>();
    }
    return templ;
}

// Creates the template for one type and returns its Skill component; the behaviour that makes the
// skill do something is added later, through AddBehaviour.
Skill* MakeSkill(std::int32_t type, bool active, int layer) {
    engine::GameObject* templ = NewTemplate("Skills/" + std::to_string(type), layer);
    auto* skill = templ->AddComponent<Skill>();
    skill->SetSkillType(type);
    skill->IsActiveSkill = active;
    return skill;
}

// Adds a behaviour beside the Skill on the same object and gives it the link back. Behaviour must
// have a public member named skill that accepts a Skill pointer, or this doesn't compile.
template <typename Behaviour>
Behaviour* AddBehaviour(Skill* skill) {
    auto* b = skill->GameObject()->AddComponent<Behaviour>();
    b->skill = skill;
    return b;
}

// Covers the skills that launch a projectile through BulletCreator; they differ only in the
// template and the fire mode passed here. Skills with a creator of their own don't come this way.
void MakeBulletSkill(Skill* skill, engine::GameObject* bullet, FireMode mode) {
    auto* creator = AddBehaviour<BulletCreator>(skill);
    creator->Bullet = bullet;
    creator->fireMode = mode;
    creator->CanToCopy = true;
}

}  // namespace

// Check is handed to the loader, so the range rules apply to the section as it is read from the
// file.
std::optional<SkillScene::Values> SkillScene::LoadValues(std::vector<std::string>& problems) {
    return LoadSceneSection<Values>(kFileName, kSection, problems, &SkillScene::Check);
}

// Adds one message per broken rule instead of stopping at the first, so a single load can list
// them all. The float tests are written as !(x > limit) rather than x <= limit because a NaN fails
// every comparison: the negated form reports it, the plain one would let it through. The limits
// are strict where the text says "above", so a BulletRadius of exactly 0 is refused.
void SkillScene::Check(const Values& v, std::vector<std::string>& problems) {
    if (v.SkillLayer < 0 || v.SkillLayer >= kLayers)
        problems.push_back(kWhere + ": SkillLayer must be a layer of 0..31");
    if (!(v.BulletSpeed > 0.1f)) problems.push_back(kWhere + ": BulletSpeed must be above 0.1");
    if (!(v.BulletRadius > 0.0f) || !(v.GuideRadius > 0.0f) || !(v.BladeRadius > 0.0f))
        problems.push_back(kWhere + ": BulletRadius, GuideRadius and BladeRadius must be above 0");
    if (!(v.AuraDamageFrequency > 0.0f)) problems.push_back(kWhere + ": AuraDamageFrequency must be above 0");
    if (!(v.TornadoRadius > 0.0f)) problems.push_back(kWhere + ": TornadoRadius must be above 0");
    if (!(v.BlackHoleSpeed >= 0.0f)) problems.push_back(kWhere + ": BlackHoleSpeed must be 0 or more");
    // Only the upper end is tested: the default of -1 and other negative numbers pass, 23 passes
    // and 24 is refused.
    if (v.SETSKILL >= GetData::kSkillTypes)
        problems.push_back(kWhere + ": SETSKILL must be below 24 (or -1: off)");
}

// The returned list is indexed by type: element 3 is the skill of type 3. Build copies it into the
// manager in this order, so entries must not be skipped or rearranged.
std::vector<Skill*> SkillScene::BuildTemplates(const Values& v) {
    // The loop below counts with SkillsTypes while Check limits SETSKILL with GetData. These
    // asserts stop the build if a type is added to one and not the other, or if the first passive
    // type moves.
    static_assert(SkillsTypes::kCount == GetData::kSkillTypes);
    static_assert(ToInt(SkillsTypes::kFirstPassive) == GetData::kActiveSkillTypes);
    const int layer = v.SkillLayer;
    engine::GameObject* blast = MakeBlast(v);
    engine::GameObject* hit = NewTemplate(kHitEffectName, layer);
    engine::GameObject* jellyBall = MakeBullet(v, "JellyBall", BulletKind::Plain, true, nullptr, hit);
    engine::GameObject* bubble = MakeBullet(v, "Bubble", BulletKind::Plain, false, nullptr, hit);
    engine::GameObject* needle = MakeBullet(v, "Needle", BulletKind::Piercing, true, nullptr, hit);
    engine::GameObject* burstBubble = MakeBullet(v, "BurstBubble", BulletKind::Burst, true, blast, hit);
    engine::GameObject* rocket = MakeBullet(v, "Rocket", BulletKind::Burst, true, blast, hit);
    engine::GameObject* spike = MakeBullet(v, "IceSpike", BulletKind::Piercing, false, nullptr, hit);

    // The lightning bolt, the jelly shock and the comet get no body or sphere here; each is given
    // the blast template instead.
    engine::GameObject* bolt = NewTemplate("Skills/Projectiles/Lightning", layer);
    bolt->AddComponent<BulletData>();
    bolt->AddComponent<LighteningBullet>()->burst = blast;

    // The blade is built by hand rather than through MakeBullet because it carries SpinBullet,
    // which gets neither a speed nor a seeker here.
    engine::GameObject* blade = NewTemplate("Skills/Projectiles/Blade", layer);
    blade->AddComponent<BulletData>();
    AddKinematicBody(blade);
    AddSphere(blade, v.BladeRadius, true);
    blade->AddComponent<SpinBullet>()->JellyBallHitEffect = hit;
    engine::GameObject::Create("Model", blade->Transform());

    engine::GameObject* meteor = NewTemplate("Skills/Projectiles/Meteorite", layer);
    meteor->AddComponent<BulletData>();
    AddKinematicBody(meteor);
    // An assignment evaluates its right side first, so the sphere is already on the template when
    // MeteoriteBullet is added.
    meteor->AddComponent<MeteoriteBullet>()->mCollider = AddSphere(meteor, 1.0f, true);

    engine::GameObject* tornado = NewTemplate("Skills/Projectiles/Tornado", layer);
    tornado->AddComponent<BulletData>();
    AddKinematicBody(tornado);
    AddSphere(tornado, v.TornadoRadius, true);
    tornado->AddComponent<TornadoBullet>();

    engine::GameObject* hole = NewTemplate("Skills/Projectiles/BlackHole", layer);
    hole->AddComponent<BulletData>();
    AddKinematicBody(hole);
    // The radius comes from the bullet class's own constant, not from the scene file, so the
    // trigger follows any change made there.
    AddSphere(hole, BlackHoleBullet::kConstRange, true);
    hole->AddComponent<BlackHoleBullet>()->Speed = v.BlackHoleSpeed;

    engine::GameObject* shock = NewTemplate("Skills/Projectiles/JellyShock", layer);
    shock->AddComponent<BulletData>();
    auto* shockBullet = shock->AddComponent<JellyShockBullet>();
    shockBullet->burst = blast;
    // The ring is a child of the template, and Effect points at it, so the two have to be created
    // together.
    shockBullet->Effect = engine::GameObject::Create("Ring", shock->Transform());

    engine::GameObject* comet = NewTemplate("Skills/Projectiles/Comet", layer);
    comet->AddComponent<BulletData>();
    comet->AddComponent<CometBullet>()->burst = blast;

    std::vector<Skill*> skills;
    // Visits each type once, in ascending order. Passive types get a PassiveSkill and go straight
    // to the next turn; active ones are matched to their creator and projectile by the switch. A
    // new active type needs a case there, otherwise it falls to the default and ends up as a Skill
    // without a behaviour.
    for (std::int32_t type = 0; type < SkillsTypes::kCount; ++type) {
        const bool active = IsActiveSkillsType(type);
        Skill* skill = MakeSkill(type, active, layer);
        skills.push_back(skill);
        if (!active) {
            AddBehaviour<PassiveSkill>(skill);
            continue;
        }
        switch (ToSkillsType(type)) {
            case SkillsType::JellyBall:
                MakeBulletSkill(skill, jellyBall, FireMode::Random);
                break;
            // The aura fires nothing: its damage field is a child of the skill itself, with its
            // own data, body and trigger. JellyAura keeps the data, the sphere and the field's
            // transform, while AuraBullet on the field holds the damage interval.
            case SkillsType::StickyAura: {
                auto* aura = AddBehaviour<JellyAura>(skill);
                engine::GameObject* field = engine::GameObject::Create("Aura", skill->Transform());
                // The field is created directly, not through NewTemplate, so its layer has to be
                // set here; on another layer it would miss the collision rules Build sets up.
                field->SetLayer(layer);
                aura->bulletData = field->AddComponent<BulletData>();
                AddKinematicBody(field);
                aura->AuraSphereCollider = AddSphere(field, 1.0f, true);
                field->AddComponent<AuraBullet>()->DamageFrequency = v.AuraDamageFrequency;
                aura->AuraBullet = field->Transform();
                aura->EffectTranslate.emplace_back(
                    engine::GameObject::Create("Effect", field->Transform())->Transform());
                break;
            }
            case SkillsType::BubbleFan:
                MakeBulletSkill(skill, bubble, FireMode::Uniform);
                break;
            case SkillsType::NeedleShot:
                MakeBulletSkill(skill, needle, FireMode::Random);
                break;
            case SkillsType::BurstBubble:
                MakeBulletSkill(skill, burstBubble, FireMode::Random);
                break;
            // Both types share one bolt template, so a change to the bolt affects the two of them.
            case SkillsType::Lightning:
            case SkillsType::Thunderstorm:
                AddBehaviour<LightningCreator>(skill)->LightningBullet = bolt;
                break;
            case SkillsType::Meteorite:
                AddBehaviour<MetroriteCteator>(skill)->Bullet = meteor;
                break;
            case SkillsType::OrbitBlades: {
                auto* spins = AddBehaviour<Spins>(skill);
                spins->SpinBullet = blade;
                // The turning speed belongs to Spins on the skill, not to the blade template.
                spins->ConstRotateSpeed = v.ConstRotateSpeed;
                break;
            }
            // Tornado, black hole and jelly shock behave quite differently in flight, yet they
            // launch like bullets: the difference lies in the component on the template.
            case SkillsType::Tornado:
                MakeBulletSkill(skill, tornado, FireMode::Random);
                break;
            case SkillsType::BlackHole:
                MakeBulletSkill(skill, hole, FireMode::Random);
                break;
            case SkillsType::JellyShock:
                MakeBulletSkill(skill, shock, FireMode::Random);
                break;
            case SkillsType::RocketBarrage:
                MakeBulletSkill(skill, rocket, FireMode::Uniform);
                break;
            case SkillsType::IceSpikes:
                MakeBulletSkill(skill, spike, FireMode::Uniform);
                break;
            case SkillsType::Comet:
                AddBehaviour<CometCreator>(skill)->Bullet = comet;
                break;
            default:
                break;  // the passive kinds, handled above
        }
    }
    return skills;
}

// Expects the enemies' part of the scene to be built already, since it looks up their screen
// volume by name. The manager gets its skills and settings only after it has been added to its
// object, so it must not count on them while it is being added.
SkillManager* SkillScene::Build(const Values& v, int enemyLayer, int heldLayer) {
    // The last argument is true where contacts are to be ignored. With enemyLayer 8 and heldLayer
    // -1, only layer 8 gets false; with heldLayer 9, layers 8 and 9 do. The skills' own layer is
    // ignored too, so projectiles don't hit each other.
    for (int layer = 0; layer < kLayers; ++layer)
        engine::Physics::IgnoreLayerCollision(v.SkillLayer, layer,
                                              layer != enemyLayer && !(heldLayer >= 0 && layer == heldLayer));
    std::vector<Skill*> templates = BuildTemplates(v);

    engine::GameObject* object = engine::GameObject::Create(kManagerName);
    auto* manager = object->AddComponent<SkillManager>();
    for (Skill* s : templates) manager->TotalSkill.emplace_back(s);
    manager->SETSKILL = v.SETSKILL;
    // If no object has this name, Screen keeps the value it was constructed with.
    if (engine::GameObject* volume = engine::GameObject::Find("ScreeningEnemy"))
        manager->Screen = volume->Transform();

    // Looks the manager up on each call instead of capturing it, so the HUD holds no pointer that
    // could go stale. The function returns a reference, so the empty list has to be static: a
    // local one would be gone before the caller read it. The passive source follows the same
    // pattern.
    HudSkills::ActiveSource = []() -> const std::vector<HudSkill>& {
        static const std::vector<HudSkill> none;
        SkillManager* m = SkillManager::Instance();
        return m ? m->HudActive() : none;
    };
    HudSkills::PassiveSource = []() -> const std::vector<HudSkill>& {
        static const std::vector<HudSkill> none;
        SkillManager* m = SkillManager::Instance();
        return m ? m->HudPassive() : none;
    };
    return manager;
}
