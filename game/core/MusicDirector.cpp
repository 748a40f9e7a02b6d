/*
 * Switches the music loop on the game's start and reset events and keeps the engine's volumes in
 * line with the preferences and the sound toggle. Start subscribes and plays the hall loop, and
 * Update polls the toggle. The volume setters are static and work without a component.
 */
#include "game/core/MusicDirector.h"

#include <algorithm>

#include "engine/audio/Audio.h"
#include "engine/store/PreferenceStore.h"
#include "game/core/GameManager.h"

namespace {

float StoredVolume(const char* key, float fallback) {
    // Clamped on reading too: a stored 1.7 counts as 1.
    return std::clamp(engine::PreferenceStore::Default().GetFloat(key, fallback), 0.0f, 1.0f);
}

bool SoundOn() {
    const GameManager* game = GameManager::Instance();
    // Without a game manager, sound counts as on.
    return !game || game->CanPlaySound;
}

}  // namespace

float MusicDirector::MusicVolume() {
    return StoredVolume(kMusicVolumeKey, kDefaultMusicVolume);
}

float MusicDirector::EffectsVolume() {
    return StoredVolume(kEffectsVolumeKey, kDefaultEffectsVolume);
}

void MusicDirector::SetMusicVolume(float volume) {
    engine::PreferenceStore::Default().SetFloat(kMusicVolumeKey, std::clamp(volume, 0.0f, 1.0f));
    ApplyVolumes(SoundOn());
}

void MusicDirector::SetEffectsVolume(float volume) {
    engine::PreferenceStore::Default().SetFloat(kEffectsVolumeKey, std::clamp(volume, 0.0f, 1.0f));
    ApplyVolumes(SoundOn());
}

void MusicDirector::ApplyVolumes(bool soundOn) {
    // The toggle mutes the music without touching the preference, so switching it on brings the
    // old volume back.
    engine::Audio::SetMusicVolume(soundOn ? MusicVolume() : 0.0f);
    engine::Audio::SetEffectsVolume(EffectsVolume());
}

void MusicDirector::Start() {
    // Update compares against this value, so it is set before the first frame.
    _soundOn = SoundOn();
    ApplyVolumes(_soundOn);
    if (GameManager* game = GameManager::Instance()) {
        game->StartGame.Add(this, &MusicDirector::OnStartGame);
        game->ResetGame.Add(this, &MusicDirector::OnResetGame);
    }
    engine::Audio::PlayMusic(kHallMusic);
}

void MusicDirector::Update() {
    // The hall's toggle is a plain field: follow it when it changes.
    if (const bool on = SoundOn(); on != _soundOn) {
        _soundOn = on;
        ApplyVolumes(on);
    }
}

void MusicDirector::OnDestroy() {
    engine::Audio::StopMusic();
}

void MusicDirector::OnStartGame() {
    engine::Audio::PlayMusic(kRunMusic);
}

void MusicDirector::OnResetGame() {
    engine::Audio::PlayMusic(kHallMusic);
}
