/*
 * Plays named effects through one AudioSource added in Awake, after asking a shared predicate
 * whether sound is allowed.
 */
#include "framework/AudioManager.h"

#include "framework/AssetManager.h"

namespace Quorva {

std::function<bool()>& AudioManager::CanPlaySoundSource() {
    // Built on first use, so the predicate can be set even during static initialisation.
    static std::function<bool()> source;
    return source;
}

void AudioManager::SetCanPlaySound(std::function<bool()> canPlaySound) {
    CanPlaySoundSource() = std::move(canPlaySound);
}

bool AudioManager::CanPlaySound() {
    const std::function<bool()>& source = CanPlaySoundSource();
    return !source || source();
}

void AudioManager::Awake() {
    MonoSingleton<AudioManager>::Awake();
    // A duplicate instance stops here and gets no AudioSource.
    if (!IsSingletonInstance()) return;
    m_effect = GameObject()->AddComponent<AudioSource>();
}

void AudioManager::PlayEffect(std::string_view audioName, float volume) {
    if (!CanPlaySound()) return;
    AssetManager* assets = AssetManager::Instance();
    if (!assets) return;
    // With the default folder, "Click" becomes "Audios/Click".
    const std::optional<Asset> clip = assets->Load(resourcesDir + "/" + std::string(audioName));
    if (!clip || !m_effect) return;
    m_effect->PlayOneShot(*clip, volume);
}

}  // namespace Quorva
