#pragma once
// One-shot sound effects by name from the packaged folder "Audios" ("Click", "Win",
// "Coin", ...), silent while the game's sound setting is off.
//
// The setting belongs to the game manager (GameManager.CanPlaySound); the framework
// cannot include the game, so the game hands over a predicate at start-up:
//     Quorva::AudioManager::SetCanPlaySound([] { return GameManager::Instance()->CanPlaySound; });
// Until then sound is on. The predicate is process-wide and outlives the singleton.
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Ref.h"
#include "framework/AudioSource.h"
#include "framework/MonoSingleton.h"

namespace Quorva {

class AudioManager : public MonoSingleton<AudioManager> {
  public:
    static std::optional<AutoSingletonAttribute> SingletonAttribute() {
        return AutoSingletonAttribute{true, ""};
    }

    static void SetCanPlaySound(std::function<bool()> canPlaySound);
    static bool CanPlaySound();

    void Awake() override;

    // Plays "Audios/<audioName>" once at `volume`; nothing with sound off or no such clip.
    void PlayEffect(std::string_view audioName, float volume);

    engine::Ref<AudioSource> m_effect;
    std::string resourcesDir = "Audios";

  private:
    static std::function<bool()>& CanPlaySoundSource();
};

}  // namespace Quorva
