/*
 * Creates the ground, hero, item and ring meshes once in the renderer and hands out their ids by
 * style or kind. A walk over templates and scene objects looks at the game components on each one
 * and adds the matching view, skipping objects that already have it. The ground style is shared
 * state: changing it sets sun, ambient, fog, clear colour and crowd tint together. The renderer is
 * kept by reference and must outlive the view, and the walk covers only what exists when it runs.
 */
#include "game/scene/WorldView.h"

#include <algorithm>
#include <string>

#include "engine/core/Engine.h"
#include "engine/events/TypeEventSystem.h"
#include "engine/log/Log.h"
#include "game/enemies/BossBase.h"
#include "game/enemies/EnemyEvents.h"
#include "game/player/Jelly.h"
#include "game/player/PlayerManager.h"
#include "game/scene/BossView.h"
#include "game/scene/EffectView.h"
#include "game/scene/HeroView.h"
#include "game/scene/ItemView.h"
#include "game/scene/ProjectileView.h"
#include "game/scene/SkillScene.h"
#include "game/scene/TileView.h"
#include "game/skills/BlackHoleBullet.h"
#include "game/skills/CometBullet.h"
#include "game/skills/JellyShockBullet.h"
#include "game/skills/LighteningBullet.h"
#include "game/skills/MeteoriteBullet.h"
#include "game/skills/SpinBullet.h"
#include "game/skills/TornadoBullet.h"
#include "game/skills/abstractBullet.h"
#include "game/world/ItemsController.h"
#include "game/world/TileLook.h"

namespace {
WorldView* gCurrent = nullptr;

// The look of the projectiles that are neither bullets, blades nor bolts (null: none of them).
const ProjectileView::Kind* SkillLook(const engine::GameObject* object) {
    // The caller gets a pointer to one of these, so they must be static: a plain local would be
    // gone on return. The first matching component decides.
    static constexpr ProjectileView::Kind kMeteor = ProjectileView::Kind::Meteor;
    static constexpr ProjectileView::Kind kTornado = ProjectileView::Kind::Tornado;
    static constexpr ProjectileView::Kind kHole = ProjectileView::Kind::BlackHole;
    static constexpr ProjectileView::Kind kShock = ProjectileView::Kind::Shock;
    static constexpr ProjectileView::Kind kComet = ProjectileView::Kind::Comet;
    if (object->GetComponent<MeteoriteBullet>()) return &kMeteor;
    if (object->GetComponent<TornadoBullet>()) return &kTornado;
    if (object->GetComponent<BlackHoleBullet>()) return &kHole;
    if (object->GetComponent<JellyShockBullet>()) return &kShock;
    if (object->GetComponent<CometBullet>()) return &kComet;
    return nullptr;
}
}  // namespace

WorldView::WorldView(engine::Renderer& renderer) : _renderer(renderer) {
    for (int style = 0; style < WorldViewMeshes::kTileDesigns; ++style)
        _tiles[style] = _renderer.AddMesh(WorldViewMeshes::Tile(style, _tileWidth));
    for (int type = 0; type < kHeroKinds; ++type)
        _heroes[type] = _renderer.AddMesh(WorldViewMeshes::Hero(static_cast<JellyShape>(type)));
    for (int type = 0; type < WorldViewMeshes::kItemKinds; ++type)
        _items[type] = _renderer.AddMesh(WorldViewMeshes::Item(type));
    _ring = _renderer.AddMesh(WorldViewMeshes::Ring());

    // Shown damage sparks on the enemy that took it.
    _damageHandle =
        engine::TypeEventSystem::Global().Register<DamageTextEvent>([this](const DamageTextEvent& e) {
            // An event whose target no longer yields a transform is skipped. The spark sits one
            // unit above the target's origin.
            if (const engine::Transform* target = e.target.get())
                _renderer.GetParticles().Hit(target->Position() + glm::vec3(0.0f, 1.0f, 0.0f), 0.6f);
        });
    // The first view built stays current; a second one alive at the same time is not returned by
    // Current().
    if (!gCurrent) gCurrent = this;
    // _style starts at -1, which no wrapped style equals, so this call gets past the early return
    // and the renderer has its light before a tile asks.
    UseStyle(0);
}

void WorldView::UseStyle(int style) {
    const int n = WorldViewMeshes::kTileDesigns;
    // A remainder of a negative number is negative or zero in C++, so n is added before the second
    // one: with n = 5, style -1 becomes 4 and style 7 becomes 2.
    style = ((style % n) + n) % n;
    // Repeated calls end here, so light settings changed elsewhere are not put back while the
    // style stays the same.
    if (style == _style) return;
    _style = style;
    // Sky (clear and fog colour) and light per design. The sun and ambient stay below a sum of
    // about 1.2 on the ground, so bright albedos keep their colour instead of washing out.
    struct Mood {
        glm::vec3 sky, sun, skyAmbient, groundAmbient;
    };
    // Indexed by the wrapped style: rows must keep the order of the switch in
    // WorldViewMeshes::Tile, one row per design. The same holds for kGround in EnemyTint.
    static const Mood kMoods[5] = {
        {{0.62f, 0.80f, 0.93f},
         {0.86f, 0.82f, 0.72f},
         {0.40f, 0.45f, 0.52f},
         {0.26f, 0.24f, 0.20f}},  // meadow
        {{0.93f, 0.82f, 0.62f},
         {0.95f, 0.84f, 0.66f},
         {0.42f, 0.38f, 0.34f},
         {0.30f, 0.24f, 0.18f}},  // desert
        {{0.80f, 0.88f, 0.96f}, {0.78f, 0.82f, 0.88f}, {0.40f, 0.45f, 0.54f}, {0.28f, 0.30f, 0.34f}},  // snow
        // Lava: a warm but not orange sun, so the blue hero keeps its colour on the dark ground.
        {{0.30f, 0.13f, 0.10f}, {0.95f, 0.80f, 0.66f}, {0.40f, 0.34f, 0.36f}, {0.36f, 0.16f, 0.08f}},
        {{0.36f, 0.32f, 0.48f},
         {0.80f, 0.76f, 0.90f},
         {0.38f, 0.36f, 0.48f},
         {0.22f, 0.20f, 0.26f}},  // ruins
    };
    const Mood& mood = kMoods[style];
    engine::Lighting& light = _renderer.Light();
    light.sunColour = mood.sun;
    light.skyAmbient = mood.skyAmbient;
    light.groundAmbient = mood.groundAmbient;
    // Fog and clear colour share one value, so distant ground fades into the background without an
    // edge.
    light.fogColour = mood.sky;
    light.fogStart = 30.0f;
    light.fogEnd = 80.0f;
    light.shadowStrength = 0.5f;
    _renderer.SetClearColour(mood.sky);
    _renderer.Crowd().SetTint(EnemyTint(style));
}

glm::vec3 WorldView::EnemyTint(int style) {
    // Half-way from white to each ground's main colour, that colour first brought to a brightest
    // channel of 1, so a tint shifts the hue and never darkens a crowd into the shadows.
    static const glm::vec3 kGround[5] = {
        {0.486f, 0.753f, 0.353f},  // meadow grass 7cc05a
        {0.910f, 0.784f, 0.541f},  // desert sand e8c88a
        {0.700f, 0.820f, 0.970f},  // snow dde8f7 in its blue shadows
        {0.900f, 0.350f, 0.180f},  // the lava's glow (the rock itself is near black)
        {0.612f, 0.592f, 0.659f},  // ruins stone 9c97a8
    };
    const int n = WorldViewMeshes::kTileDesigns;
    const glm::vec3 ground = kGround[((style % n) + n) % n];
    // For lava, (0.9, 0.35, 0.18) divided by 0.9 is (1, 0.39, 0.2), and half-way to white gives
    // (1, 0.69, 0.6). No channel can fall below 0.5.
    return glm::mix(glm::vec3(1.0f), ground / std::max(ground.r, std::max(ground.g, ground.b)), 0.5f);
}

WorldView::~WorldView() {
    // The handler holds `this`, so it must be gone before the object is; a later damage event
    // would otherwise call into a destroyed view.
    _damageHandle.UnRegister();
    // Destroying a view that is not current leaves the pointer alone. No other live view takes
    // over when the current one goes.
    if (gCurrent == this) gCurrent = nullptr;
}

WorldView* WorldView::Current() {
    return gCurrent;
}

engine::MeshId WorldView::TileMesh(int style) const {
    const int n = WorldViewMeshes::kTileDesigns;
    return _tiles[static_cast<std::size_t>(((style % n) + n) % n)];
}

engine::MeshId WorldView::HeroMesh(int jellyType) const {
    // Types outside the array fall back to mesh 0; they do not wrap as tile styles do.
    return _heroes[static_cast<std::size_t>(jellyType >= 0 && jellyType < kHeroKinds ? jellyType : 0)];
}

engine::MeshId WorldView::ItemMesh(int itemType) const {
    const int last = WorldViewMeshes::kItemKinds - 1;
    // Out-of-range types are clamped to the nearest end, so a number past the last kind shows the
    // last mesh.
    return _items[static_cast<std::size_t>(itemType < 0 ? 0 : (itemType > last ? last : itemType))];
}

void WorldView::EnsureTileWidth(float width) {
    // The negated test also refuses NaN, which `width <= 0` would let through.
    if (!(width > 0.0f) || width == _tileWidth) return;
    // A scene with other tiles than the designs were built for: build them again (once).
    engine::Log::DebugHere("ground designs rebuilt for {0}-unit tiles", width);
    // Stored first because the rebuild below reads _tileWidth. The ids in _tiles are then
    // replaced, so ask TileMesh() after this call, not before.
    _tileWidth = width;
    for (int style = 0; style < WorldViewMeshes::kTileDesigns; ++style)
        _tiles[style] = _renderer.AddMesh(WorldViewMeshes::Tile(style, _tileWidth));
}

// Visits root and everything below it with an explicit stack. Root must not be null. The test for
// an existing view before each add is what makes a second call return 0 for objects already
// covered.
int WorldView::AttachTo(engine::GameObject* root) {
    int added = 0;
    std::vector<engine::GameObject*> stack{root};
    const PlayerManager* player = PlayerManager::Instance();
    // The level-up effect is recognised by its address, not its name. With no player manager this
    // is null and matches no object, so the player must be set up before the walk.
    const engine::GameObject* levelUpEffect = player ? player->LevelUpEffect.get() : nullptr;
    while (!stack.empty()) {
        engine::GameObject* object = stack.back();
        stack.pop_back();
        if (object->GetComponent<TileLook>() && !object->GetComponent<TileView>()) {
            object->AddComponent<TileView>();
            ++added;
        }
        if (object->GetComponent<ItemsController>() && !object->GetComponent<ItemView>()) {
            object->AddComponent<ItemView>();
            ++added;
        }
        // One object gets at most one ProjectileView, and the first matching branch picks its
        // kind.
        if (!object->GetComponent<ProjectileView>()) {
            if (object->GetComponent<abstractBullet>()) {
                object->AddComponent<ProjectileView>(ProjectileView::Kind::Ball);
                ++added;
            } else if (object->GetComponent<SpinBullet>()) {
                object->AddComponent<ProjectileView>(ProjectileView::Kind::Blade);
                ++added;
            } else if (object->GetComponent<LighteningBullet>()) {
                object->AddComponent<ProjectileView>(ProjectileView::Kind::Bolt);
                ++added;
            } else if (const ProjectileView::Kind* k = SkillLook(object)) {
                object->AddComponent<ProjectileView>(*k);
                ++added;
            }
        }
        if (object->GetComponent<BossBase>() && !object->GetComponent<BossView>()) {
            object->AddComponent<BossView>();
            ++added;
        }
        if (object->GetComponent<Jelly>() && !object->GetComponent<HeroView>()) {
            object->AddComponent<HeroView>();
            ++added;
        }
        if (!object->GetComponent<EffectView>()) {
            if (object == levelUpEffect) {
                object->AddComponent<EffectView>(EffectView::Kind::LevelUp)->height = 0.3f;
                ++added;
            } else if (object->IsTemplate() && object->Name() == SkillScene::kHitEffectName) {
                object->AddComponent<EffectView>(EffectView::Kind::Hit)->height = 0.0f;
                ++added;
            } else if (object->IsTemplate() && object->Name().find("Blood") != std::string::npos &&
                       !object->Transform()->Parent()) {
                object->AddComponent<EffectView>(EffectView::Kind::Blood);
                ++added;
            }
        }
        engine::Transform* t = object->Transform();
        for (std::size_t i = 0; i < t->ChildCount(); ++i) stack.push_back(t->GetChild(i)->GameObject());
    }
    return added;
}

int WorldView::AttachToScene() {
    int added = 0;
    engine::TemplateLibrary& templates = engine::TemplateLibrary::Current();
    // Templates and live roots are separate sets, so both are walked and their counts added. A
    // name that yields no template is skipped.
    for (const std::string& name : templates.Names())
        if (engine::GameObject* templ = templates.Get(name)) added += AttachTo(templ);
    engine::Scene& scene = engine::Runtime::Current().GetScene();
    for (std::size_t i = 0; i < scene.RootCount(); ++i) added += AttachTo(scene.RootAt(i));
    return added;
}
