/*
 * Turns the checked values into hero templates, live objects and the links between them.
 * LoadValues reads and checks the values, and Build then works in the order its parts need: the
 * model templates first, since the player manager takes its attribute set from one of them, then
 * the hero's body, the manager, the controller, and last the display stand. The objects live in
 * the engine's runtime; Built only carries plain pointers to them. A missing game manager or hero
 * template leaves a gap in the result and does not stop the build.
 */
#include "game/scene/PlayerScene.h"

#include "game/scene/SceneSection.h"

#include <array>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SceneCamera.h"
#include "framework/platform/PlatformManager.h"
#include "game/core/GameManager.h"
#include "game/core/SaveData.h"
#include "game/data/DataFile.h"
#include "game/data/GetData.h"
#include "game/player/Basement.h"
#include "game/player/FloatingJoystick.h"
#include "game/player/HeroAnimator.h"
#include "game/player/Jelly.h"
#include "game/player/PlayerContrller.h"
#include "game/player/PlayerManager.h"

namespace {

// Prefix of each problem text, so a bad radius reads "Scene.json: player.HeroRadius: must be above
// 0".
const std::string kWhere = std::string(PlayerScene::kFileName) + ": " + PlayerScene::kSection;

// Attribute names in PlayeroonType order: the hero screen's icons and label keys.
constexpr std::array<const char*, 11> kAttributeNames = {
    "Attack",       "Defence",     "Speed",    "HitPoint", "SkillCpoies", "Regeneration",
    "CollectRange", "AttackRange", "CoolDown", "Income",   "ExtraExp"};

// The lines the hero screen lists for a hero: every attribute that any of its rows sets.
std::vector<JellyProperty> PropertyLines(std::int32_t type) {
    const auto& rows = GetData::Data().JellyData;
    std::vector<JellyProperty> lines;
    // One scratch set is loaded with row after row, so the sets that the heroes share are not
    // touched here.
    Playeroon set;
    for (std::int32_t attribute = 0; attribute < static_cast<std::int32_t>(kAttributeNames.size());
         ++attribute) {
        bool used = false;
        // Levels run from 0 up to and including MaxLevel and stop at the first non-zero value. An
        // attribute that is 0 at level 0 and 0.1 at level 1 still gets its line; one that is 0 at
        // each level gets none.
        for (std::int32_t level = 0; level <= Jelly::MaxLevel && !used; ++level) {
            const std::int32_t row = GetData::JellyRowIndex(type, level);
            // A type and level without a row in the table is passed over, so a short table gives
            // fewer lines and no read past its end.
            if (row < 0 || static_cast<std::size_t>(row) >= rows.size()) continue;
            set.PlayeroonInitAndReset(row);
            used = set.GetValue(attribute) != 0.0f;
        }
        if (!used) continue;
        JellyProperty line;
        line.PropertyType = static_cast<PlayeroonType>(attribute);
        line.PropertyIcon = kAttributeNames[static_cast<std::size_t>(attribute)];
        line.PropertyName = kAttributeNames[static_cast<std::size_t>(attribute)];
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace

Basement* PlayerScene::BuildBasement() {
    // Far below the playing field, where the main camera never looks: a floor, a back wall and a
    // turntable, lit by the same sun, seen by a camera of its own that draws into a texture.
    engine::GameObject* root = engine::GameObject::Create(kBasementName);
    root->Transform()->SetPosition(kBasementPosition);
    auto* basement = root->AddComponent<Basement>();
    engine::GameObject* room = engine::GameObject::Create("BasementRoom", root->Transform());
    auto part = [room](const char* name, engine::MeshId mesh, glm::vec3 at, glm::vec3 size,
                       glm::vec4 colour) {
        engine::GameObject* object = engine::GameObject::Create(name, room->Transform());
        object->Transform()->SetLocalPosition(at);
        object->Transform()->SetLocalScale(size);
        auto* renderer = object->AddComponent<engine::MeshRenderer>();
        renderer->mesh = mesh;
        renderer->colour = colour;
        return object;
    };
    part("Floor", engine::Renderer::kBox, {0, -0.5f, 0}, {12, 1, 12}, {0.16f, 0.22f, 0.32f, 1});
    part("Wall", engine::Renderer::kBox, {0, 3, 3}, {12, 8, 0.5f}, {0.1f, 0.15f, 0.24f, 1});
    part("Turntable", engine::Renderer::kCylinder, {0, 0.05f, 0}, {2.2f, 0.1f, 2.2f},
         {0.96f, 0.82f, 0.25f, 1});
    engine::GameObject* socket = engine::GameObject::Create("BasementJellySocket", room->Transform());
    socket->Transform()->SetLocalPosition({0, 0.1f, 0});
    engine::GameObject* cameraObject = engine::GameObject::Create(Basement::kCameraName, room->Transform());
    cameraObject->Transform()->SetLocalPosition({0, 1.6f, -5.6f});
    // LookAt is given a world point, while the camera was placed in the room's space. With the
    // root at y -100 the camera stands at (0, -98.4, -5.6) and looks at (0, -99.4, 0), slightly
    // downwards. Both the root and the camera must have their places before this line.
    cameraObject->Transform()->LookAt(root->Transform()->Position() + glm::vec3(0, 0.6f, 0));
    auto* camera = cameraObject->AddComponent<engine::SceneCamera>();
    camera->camera.SetFieldOfView(30.0f);
    // Square like the picture that shows it; never the main view.
    camera->camera.SetScreenSize(512, 512);
    camera->targetTexture = kBasementTexture;
    basement->BasementRoom = room;
    basement->BasementJellySocket = socket;
    basement->BasementCamera = camera;
    return basement;
}

std::optional<PlayerScene::Values> PlayerScene::LoadValues(std::vector<std::string>& problems) {
    return LoadSceneSection<Values>(kFileName, kSection, problems, &PlayerScene::Check);
}

void PlayerScene::Check(const Values& values, std::vector<std::string>& problems) {
    // Each broken rule adds its own line, so one load lists them all. Written as !(x > 0), the
    // tests also refuse a NaN, for which x > 0 is false.
    if (!(values.ConstMaxHP > 0.0f)) problems.push_back(kWhere + ".ConstMaxHP: must be above 0");
    if (!(values.PlayerRunSpeed > 0.0f)) problems.push_back(kWhere + ".PlayerRunSpeed: must be above 0");
    if (!(values.PlayerRotateSpeed > 0.0f))
        problems.push_back(kWhere + ".PlayerRotateSpeed: must be above 0");
    if (!(values.HeroRadius > 0.0f)) problems.push_back(kWhere + ".HeroRadius: must be above 0");
    // The capsule's two round ends take up two radii, so a smaller height leaves no room for them:
    // radius 0.5 needs at least 1.0, and the default 1.2 leaves a straight part of 0.2.
    if (!(values.HeroHeight >= 2.0f * values.HeroRadius))
        problems.push_back(kWhere + ".HeroHeight: must be at least twice HeroRadius");
    if (values.HeroLayer < 0 || values.HeroLayer > 31)
        problems.push_back(kWhere + ".HeroLayer: outside 0..31");
    if (values.LevelUpEffectName.empty()) problems.push_back(kWhere + ".LevelUpEffectName: empty");
    if (values.HeroModelNames.size() != kHeroTypes)
        problems.push_back(kWhere + ".HeroModelNames: 8 names expected, found " +
                           std::to_string(values.HeroModelNames.size()));
    for (std::size_t i = 0; i < values.HeroModelNames.size(); ++i)
        if (values.HeroModelNames[i].empty())
            problems.push_back(kWhere + ".HeroModelNames[" + std::to_string(i) + "]: empty");
}

PlayerScene::Built PlayerScene::Build(const Values& values) {
    Built built;
    engine::TemplateLibrary& templates = engine::TemplateLibrary::Current();
    GameManager* game = GameManager::Instance();
    if (!game) engine::Log::ErrorHere("no game manager: the hero models are not listed");

    // The hero model templates, one per type, each with its own two shared attribute sets.
    std::vector<engine::Ref<engine::GameObject>> heroModels;
    for (std::size_t type = 0; type < values.HeroModelNames.size(); ++type) {
        engine::GameObject* model = templates.Create("Heroes/" + values.HeroModelNames[type]);
        if (!model) {
            // An empty entry keeps the place of a model that could not be made: if type 2 fails,
            // type 3 still sits at index 3, where Jelly3DList and the saved type expect it.
            heroModels.emplace_back();
            continue;
        }
        auto* animator = model->AddComponent<HeroAnimator>();
        auto* jelly = model->AddComponent<Jelly>();
        jelly->JellyType = static_cast<JellyType>(type);
        jelly->Playeroon = Playeroon::Create();
        jelly->TPlayeroon = Playeroon::Create();
        jelly->animator = animator;
        jelly->Property = PropertyLines(static_cast<std::int32_t>(type));
        heroModels.emplace_back(model);
    }
    if (game) game->Jelly3DList = heroModels;

    engine::GameObject* effect = templates.Create("Effects/" + values.LevelUpEffectName);

    // The floating joystick the controller finds by name.
    engine::GameObject* joystickObject = engine::GameObject::Create(FloatingJoystick::kObjectName);
    built.joystick = joystickObject->AddComponent<FloatingJoystick>();

    // The hero: a kinematic upright capsule that the controller moves, the model holder under it.
    engine::GameObject* hero = engine::GameObject::Create(kHeroName);
    hero->SetTag(kPlayerTag);
    hero->SetLayer(values.HeroLayer);
    built.hero = hero;
    auto* body = hero->AddComponent<engine::Rigidbody>();
    // Kinematic and without gravity, the body is not pushed or pulled down by the physics; its
    // place changes only when code sets it.
    body->SetIsKinematic(true);
    body->SetUseGravity(false);
    auto* capsule = hero->AddComponent<engine::CapsuleCollider>();
    capsule->SetRadius(values.HeroRadius);
    capsule->SetHeight(values.HeroHeight);
    engine::GameObject* holder = engine::GameObject::Create(kModelHolderName, hero->Transform());

    // The player manager first: the controller registers on its death list when it starts.
    engine::GameObject* managerObject = engine::GameObject::Create("PlayerManager");
    auto* manager = managerObject->AddComponent<PlayerManager>();
    manager->ConstMaxHP = values.ConstMaxHP;
    manager->LevelUpEffect = effect;
    manager->player = hero->Transform();
    // Present from program start (the hall's coin gains read its income): the saved hero's set.
    const std::int32_t saved = SaveData::JellyType();
    // The saved number is tested before it is used as an index. Below 0, past the list or at an
    // empty entry it falls through to the fallback, which makes a new set, so ThePlayeroon is
    // filled either way. With eight models a saved 8 takes the fallback.
    if (saved >= 0 && static_cast<std::size_t>(saved) < heroModels.size() && heroModels[saved])
        manager->ThePlayeroon = heroModels[saved]->GetComponent<Jelly>()->Playeroon;
    if (!manager->ThePlayeroon) manager->ThePlayeroon = Playeroon::Create();
    built.manager = manager;

    auto* controller = hero->AddComponent<PlayerContrller>();
    controller->mPlayerModel = holder->Transform();
    controller->body = body;
    controller->PlayerRunSpeed = values.PlayerRunSpeed;
    controller->PlayerRotateSpeed = values.PlayerRotateSpeed;
    controller->joystick = built.joystick;
    // The manager is made before the controller exists, so its link to it can be filled only here.
    manager->contrller = controller;
    built.controller = controller;

    built.basement = BuildBasement();

    // The hero's hits vibrate the phone through the platform manager.
    PlayerManager::SetVibrator([](std::int32_t milliseconds) {
        // The platform manager is looked up at each call, so the callback holds no pointer that
        // could go stale and does nothing while there is no platform manager.
        if (Quorva::PlatformManager* platform = Quorva::PlatformManager::Instance())
            platform->Vibrate(milliseconds);
    });
    return built;
}
