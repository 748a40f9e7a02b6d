/*
 * Shows the saved ticket count, reading it afresh from SaveData whenever the panel opens or a
 * TicketUpEvent arrives, so nothing is taken from the event itself. OnOpen, OnClose and OnDestroy
 * keep the static IsShowing in step for readers outside the panel.
 */
#include "ui/TicketPanel.h"

#include "engine/events/TypeEventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/ToastManager.h"
#include "game/core/GameEvents.h"
#include "game/core/SaveData.h"

void TicketPanel::OnInit(engine::UIPanelData*) {
    DataAs<TicketPanelData>();
    TicketImage = Find<engine::Image>("TicketImage");
    TicketText = Find<engine::Text>("TicketText");
    // Read once, so moving the image later does not update TicketPos; without the image it keeps
    // its previous value.
    if (TicketImage) TicketPos = TicketImage->Transform()->Position();
    auto& bus = engine::TypeEventSystem::Global();
    bus.Register<FirstTicketUpEvent>([](const FirstTicketUpEvent&) {
           if (Quorva::ToastManager* toast = Quorva::ToastManager::Instance())
               toast->Show(kFirstTicketToast, true);
       })
        .UnRegisterWhenGameObjectDestroyed(this);
    bus.Register<TicketUpEvent>([this](const TicketUpEvent&) { ShowCount(); })
        .UnRegisterWhenGameObjectDestroyed(this);
}

void TicketPanel::OnOpen(engine::UIPanelData*) {
    ShowCount();
    IsShowing = true;
}

void TicketPanel::OnClose() {
    IsShowing = false;
}

void TicketPanel::ShowCount() {
    if (TicketText) TicketText->SetText(std::to_string(SaveData::Ticket()));
}

void TicketPanel::OnDestroy() {
    IsShowing = false;
    engine::UIPanel::OnDestroy();
}
