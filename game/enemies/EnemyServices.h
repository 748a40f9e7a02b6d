#pragma once
// Doors from the enemies to subsystems assembled around them. The skill manager owns the list
// of enemies on screen (its skills aim at them) and binds it here when it comes to life; until
// one does, the list below stands in, so the screen volume and the enemies keep it all the same.
//
// Main thread only.
#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

struct EnemyServices {
    using EnemyList = std::vector<engine::Ref<engine::GameObject>>;

    // SkillManager.EnemysInScreen once bound, else the stand-in list.
    static EnemyList& EnemysInScreen() { return _bound ? *_bound : _standIn; }
    // The skill manager binds its own list (null unbinds; the stand-in is emptied either way).
    static void BindEnemysInScreen(EnemyList* list) {
        _bound = list;
        _standIn.clear();
    }

    static void AddInScreen(engine::GameObject* enemy) { EnemysInScreen().emplace_back(enemy); }
    // Removes the first entry for `enemy` (found by search, as the list keeps its order).
    static void RemoveInScreen(engine::GameObject* enemy) {
        EnemyList& list = EnemysInScreen();
        auto it = std::find_if(list.begin(), list.end(), [enemy](const engine::Ref<engine::GameObject>& e) {
            return e.RawUnchecked() == enemy;
        });
        if (it != list.end()) list.erase(it);
    }

  private:
    static inline EnemyList* _bound = nullptr;
    static inline EnemyList _standIn;
};
