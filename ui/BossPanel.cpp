/*
 * Shows the boss warning for a fixed time: initialising sets the text, opening starts the timer
 * that closes the panel, and showing plays the sound if an audio manager exists.
 */
#include "ui/BossPanel.h"

#include "framework/AudioManager.h"
#include "ui/ScreenActions.h"

void BossPanel::OnInit(engine::UIPanelData*) {
    BossText = Find<engine::Text>("BossText");
    ScreenActions::ShowText(*this, "BossText", "pt2016");
}

void BossPanel::OnOpen(engine::UIPanelData*) {
    // A second opening while the banner shows restarts its time.
    CancelInvoke("CloseSelf");
    Invoke("CloseSelf", kShowSeconds, [this] { CloseSelf(); });
}

void BossPanel::OnShow() {
    if (Quorva::AudioManager* audio = Quorva::AudioManager::Instance())
        audio->PlayEffect(kWarningSound, 1.0f);
}
