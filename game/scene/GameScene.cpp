#include "game/scene/GameScene.h"

#include "engine/core/Engine.h"
#include "engine/json/JsonRecord.h"
#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "framework/AudioManager.h"
#include "framework/GOScale.h"
#include "framework/backend/Dropdown.h"
#include "framework/platform/PlatformManager.h"
#include "game/core/GameManager.h"
#include "game/core/GameReports.h"
#include "game/core/GameServices.h"
#include "game/core/MusicDirector.h"
#include "game/player/PlayerManager.h"
#include "game/world/ItemsCreator.h"
#include "ui/HallScreens.h"
#include "ui/MetaScreens.h"
#include "ui/Screens.h"
#include "ui/SkillScreens.h"

GameScene::~GameScene() {
    if (!_built) return;
    // The doors lead to this scene's components: close them with it.
    GameServices::Reset();
    GameReports::SetSink(nullptr);
    Quorva::AudioManager::SetCanPlaySound({});
}

bool GameScene::LoadValues(std::vector<std::string>& problems) {
    const std::size_t before = problems.size();
    _player = PlayerScene::LoadValues(problems);
    _world = WorldScene::LoadValues(problems);
    _enemies = EnemyScene::LoadValues(problems);
    _skills = SkillScene::LoadValues(problems);
    return problems.size() == before && _player && _world && _enemies && _skills;
}

void GameScene::Build(const Options& options) {
    BuildCore(options);
    // The hero needs the game manager; the camera follower and the spawner follow the hero.
    if (_player) PlayerScene::Build(*_player);
    if (_world) WorldScene::Build(*_world, MainCamera() ? MainCamera()->GameObject() : nullptr);
    if (_enemies) EnemyScene::Build(*_enemies);
    // The skills aim at the enemies' screen volume and meet only the enemies' layers (walking, held).
    if (_skills && _enemies) SkillScene::Build(*_skills, _enemies->EnemyLayer, _enemies->HeldLayer);
    for (const std::string& problem : CapsulesThatDoNotFit()) engine::Log::ErrorHere("{0}", problem);
}

std::vector<std::string> GameScene::CapsulesThatDoNotFit() {
    std::vector<std::string> problems;
    engine::TemplateLibrary& library = engine::TemplateLibrary::Current();
    std::vector<engine::CapsuleCollider*> capsules;
    for (const std::string& name : library.Names()) {
        const engine::GameObject* templ = library.Get(name);
        if (!templ) continue;
        capsules.clear();
        templ->GetComponentsInChildren(capsules, true);
        for (const engine::CapsuleCollider* c : capsules)
            if (!engine::CapsuleCollider::FitsItsHeight(c->Radius(), c->Height()))
                problems.push_back(name + ": capsule of radius " + std::to_string(c->Radius()) +
                                   " and height " + std::to_string(c->Height()) +
                                   " is shorter than twice its radius");
    }
    return problems;
}

void GameScene::BuildCore(const Options& options) {
    _built = true;

    // Screen layouts may name the press feedback; it must be known before the first screen opens.
    Quorva::GOScale::RegisterLayoutComponent();
    // The hall's and the run end's screens, opened by name by the core.
    RegisterHallScreens();
    // The HUD over the playing field and the occasional flash and warning.
    RegisterScreens();
    // The skill offers, their banners and the chest reward.
    RegisterSkillScreens();
    // Heroes, shop, ticket counter and the developer's panel.
    RegisterMetaScreens();
    // Effects follow the hall's sound toggle (no game manager: nothing to play for).
    Quorva::AudioManager::SetCanPlaySound([] {
        GameManager* game = GameManager::Instance();
        return game && game->CanPlaySound;
    });

    // The hall's and the run's music loops.
    engine::GameObject::Create("MusicDirector")->AddComponent<MusicDirector>();

    // The backend selector runs first, before anything sends a request.
    engine::GameObject* selector = engine::GameObject::Create("Dropdown");
    selector->AddComponent<Dropdown>()->state = options.server;

    // The main camera at its home position, looking at the hero's start.
    engine::GameObject* cameraObject = engine::GameObject::Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->Transform()->SetPosition({0.0f, kCameraHeight, kCameraBack});
    cameraObject->Transform()->LookAt(glm::vec3(0.0f));
    engine::SceneCamera* camera = cameraObject->AddComponent<engine::SceneCamera>();
    camera->camera.SetScreenSize(options.screenWidth, options.screenHeight);
    camera->Sync();
    _camera = camera;

    // The ground: a static box on layer 0 whose top is the plane y = 0.
    // Built inactive so that it joins the physics world with its size: the program start's
    // corner rays run before the first physics step.
    engine::GameObject* ground = engine::GameObject::Create("Ground");
    ground->SetActive(false);
    ground->SetLayer(kGroundLayer);
    auto* groundBox = ground->AddComponent<engine::BoxCollider>();
    groundBox->SetSize({kGroundSize, kGroundThickness, kGroundSize});
    groundBox->SetCenter({0.0f, -kGroundThickness * 0.5f, 0.0f});
    ground->SetActive(true);

    // The core's doors to the components that serve it.
    GameServices::PlayerIncome = [] {
        PlayerManager* player = PlayerManager::Instance();
        return player && player->ThePlayeroon ? player->ThePlayeroon->Income : 0.0f;
    };
    GameServices::HeroPosition = [] {
        PlayerManager* player = PlayerManager::Instance();
        engine::Transform* hero = player ? player->player.get() : nullptr;
        return hero ? hero->Position() : glm::vec3(0.0f);
    };
    GameServices::CreateItems = [](std::int32_t slot) {
        if (ItemsCreator* items = ItemsCreator::Instance()) items->CreateItems(slot);
    };
    GameServices::IsInsertAdReady = [] {
        if (Quorva::PlatformManager* platform = Quorva::PlatformManager::Instance())
            platform->IsInsertAdReady();
    };
    GameReports::SetSink([](const std::string& eventName, const std::string& param,
                            const nlohmann::ordered_json& ext) {
        Quorva::PlatformManager* platform = Quorva::PlatformManager::Instance();
        if (!platform) return;
        if (ext.is_object())
            platform->ReportEvent(eventName, param, engine::JsonRecord::Read<GameManager::_UserInfo>(ext));
        else
            platform->ReportEvent(eventName, param, ext.is_string() ? ext.get<std::string>() : ext.dump());
    });

    // The run manager: its program start runs in the first frame.
    engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
}
