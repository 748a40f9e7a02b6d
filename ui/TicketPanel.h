#pragma once
// The ticket counter (pop-up layer): the saved ticket count, kept current on every ticket change.
// Open while the player holds tickets or the shop is open: the hall opens it when there are
// tickets, the shop when it opens; the game manager closes it when the count drops to 0 and the
// shop when it closes with none. The first ticket ever earned also shows a toast.
#include <glm/vec3.hpp>

#include "engine/ui/UIPanel.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class TicketPanelData : public engine::UIPanelData {};

class TicketPanel : public engine::UIPanel {
  public:
    static constexpr const char* kFirstTicketToast = "You get an AD ticket\nthat can be used to unlock skins";

    // Where TicketImage is in the world (layout space), recorded when the screen initialises: the
    // shop's flying ticket aims at it.
    static inline glm::vec3 TicketPos{0.0f};
    // The counter is open.
    static inline bool IsShowing = false;

    engine::Image* TicketImage = nullptr;
    engine::Text* TicketText = nullptr;

    void ShowCount();
    // A counter that ends without closing (its runtime goes) is not showing either.
    void OnDestroy() override;

  protected:
    void OnInit(engine::UIPanelData* data) override;
    void OnOpen(engine::UIPanelData* data) override;
    void OnClose() override;
};
