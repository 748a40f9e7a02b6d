#pragma once
// A program start with the real HUD: a fresh runtime and data folder, the shipped tables, the
// main camera on a 750 x 1334 screen (one pixel per layout unit), the HUD screens registered,
// and the game manager and the player manager made; the first frame opens the permanent
// screens as the game does. Screens of other parts are not registered (their openings only log).
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/events/TypeEventSystem.h"
#include "engine/log/Log.h"
#include "engine/render/SceneCamera.h"
#include "engine/ui/UIKit.h"
#include "game/core/GameManager.h"
#include "game/core/ScreenRegistry.h"
#include "game/player/PlayerManager.h"
#include "tests/support/FreshInstall.h"
#include "ui/HudSkills.h"
#include "ui/Screens.h"

namespace hud_test {

class HudTest : public ::testing::Test {
  protected:
    static constexpr float kFrame = 0.1f;
    static constexpr int kScreenWidth = 750;
    static constexpr int kScreenHeight = 1334;

    HudTest() {
        HudSkills::Reset();
        PlayerManager::SetVibrator([](std::int32_t) {});
        runtime = std::make_unique<engine::Runtime>();

        engine::GameObject* cameraObject = engine::GameObject::Create("Main Camera");
        cameraObject->Transform()->SetPosition({0.0f, 15.0f, -11.43f});
        cameraObject->Transform()->LookAt(glm::vec3(0.0f));
        camera = cameraObject->AddComponent<engine::SceneCamera>();
        camera->camera.SetScreenSize(kScreenWidth, kScreenHeight);
        camera->Sync();

        RegisterScreens();
        game = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
        hero = engine::GameObject::Create("Player");
        player = engine::GameObject::Create("PlayerManager")->AddComponent<PlayerManager>();
        player->player = hero->Transform();
        player->ThePlayeroon = Playeroon::Create();
        Step();
    }
    ~HudTest() override {
        runtime.reset();
        PlayerManager::SetVibrator(nullptr);
        HudSkills::Reset();
    }

    template <typename T>
    T& Panel() {
        T* panel = engine::UIKit::GetPanel<T>();
        EXPECT_NE(panel, nullptr);
        return *panel;
    }
    template <typename T>
    T* Widget(engine::UIPanel& panel, std::string_view name) {
        return panel.Find<T>(name);
    }

    void Step(int frames = 1) { runtime->Run(frames, kFrame); }
    void Seconds(float seconds) { Step(static_cast<int>(seconds / kFrame + 0.5f)); }
    static engine::TypeEventSystem& Bus() { return engine::TypeEventSystem::Global(); }

    test_support::FreshInstall install{"hud"};  // first: it outlives the runtime
    std::unique_ptr<engine::Runtime> runtime;
    engine::SceneCamera* camera = nullptr;
    GameManager* game = nullptr;
    PlayerManager* player = nullptr;
    engine::GameObject* hero = nullptr;
};

}  // namespace hud_test
