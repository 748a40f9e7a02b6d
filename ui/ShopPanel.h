#pragma once
// The shop, opened from the hall: one button plays a rewarded video that gives 30 coins (scaled
// by the hero's income) and one ticket, with a burst of 30 flying coins and a ticket that land on
// the coin and ticket counters. The ticket counter opens with the shop and closes with it when
// the player holds no ticket.
#include <cstdint>
#include <string>

#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/ui/UIPanel.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

class ShopPanelData : public engine::UIPanelData {};

class ShopPanel : public engine::UIPanel {
  public:
    static constexpr const char* kVideoEvent = "OpenBox";
    static constexpr std::int32_t kCoins = 30;
    static constexpr int kFlyingCoins = 30;
    // The offer's words ("pt2018") with the coins the video pays in place of "{coins}", so the
    // text rows never name a figure of their own.
    static constexpr const char* kCoinsPlaceholder = "{coins}";
    static std::string OfferText();

    void OnShopButtonDown();
    void OnCloseButtonDown();
    // The burst: 30 coins to the coin counter, one ticket to the ticket counter.
    void FlyEffect();

    glm::vec3 CoinTarget() const { return _coinPos; }
    glm::vec3 TicketTarget() const { return _ticketPos; }
    // How many times the fly targets were worked out (once per screen).
    int TargetComputations() const { return _targetComputations; }
    bool VideoPlaying() const { return _videoPlaying; }

  protected:
    void OnInit(engine::UIPanelData* data) override;
    void OnOpen(engine::UIPanelData* data) override;
    void OnClose() override;

  private:
    void ComputeTargets();
    void Fly(engine::GameObject* icon, glm::vec3 target);
    void Release();

    engine::Ref<engine::GameObject> _coin;
    engine::Ref<engine::GameObject> _ticket;
    glm::vec3 _coinPos{0.0f};
    glm::vec3 _ticketPos{0.0f};
    int _targetComputations = 0;
    bool _videoPlaying = false;
};
