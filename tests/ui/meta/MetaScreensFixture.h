#pragma once
// The hall-ready world with the scene's hero part (hero models, the display stand) and the real
// hero, shop and ticket screens: what the screens between runs need, without the playing field.
#include <string>
#include <vector>

#include "game/scene/PlayerScene.h"
#include "tests/ui/hall/HallFixture.h"
#include "ui/JellyPanel.h"
#include "ui/MetaScreens.h"
#include "ui/Screens.h"
#include "ui/ShopPanel.h"
#include "ui/TicketPanel.h"

namespace meta_test {

class MetaScreensTest : public hall_test::HallTest {
  protected:
    // A returning player with this wallet and these hero levels, in the hall.
    void StartHall(std::int32_t coins, std::int32_t tickets = 0,
                   std::array<std::int32_t, SaveData::kJellyTypes> levels = SaveData::kFirstJellyLevel) {
        for (int type = 0; type < SaveData::kJellyTypes; ++type)
            while (SaveData::JellyLevel()[static_cast<std::size_t>(type)] <
                   levels[static_cast<std::size_t>(type)])
                SaveData::JellyLevelUp(type);
        RegisterMetaScreens();
        RegisterScreens();  // the coin counter: the shop's coins fly to it
        StartProgram(coins, tickets);
        std::vector<std::string> problems;
        auto values = PlayerScene::LoadValues(problems);
        ASSERT_TRUE(values) << (problems.empty() ? "" : problems.front());
        PlayerScene::Build(*values);
        Step();
    }
    JellyPanel* OpenHeroes() {
        ScreenRegistry::Open("JellyPanel", engine::UILevel::Common);
        return engine::UIKit::GetPanel<JellyPanel>();
    }
    JellyPanel* ShowHero(int type) {
        JellyPanel* heroes = OpenHeroes();
        if (heroes) Tap(heroes, ("Toggle" + std::to_string(type)).c_str());
        return heroes;
    }
};

}  // namespace meta_test
