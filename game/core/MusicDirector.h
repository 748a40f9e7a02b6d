#pragma once
// The music: the hall's loop from the program start and after every run, the run's loop from a
// run's start; silent while the hall's sound toggle is off. The music and effects volumes are
// preferences ("MusicVolume", "EffectsVolume", 0 to 1), read at the start and kept when set.
#include "engine/core/Component.h"

class MusicDirector : public engine::Component {
  public:
    static constexpr const char* kHallMusic = "MusicHall";
    static constexpr const char* kRunMusic = "MusicRun";
    static constexpr const char* kMusicVolumeKey = "MusicVolume";
    static constexpr const char* kEffectsVolumeKey = "EffectsVolume";
    static constexpr float kDefaultMusicVolume = 0.5f;
    static constexpr float kDefaultEffectsVolume = 1.0f;

    // Stores the preference and applies it at once (for a settings screen).
    static void SetMusicVolume(float volume);
    static void SetEffectsVolume(float volume);
    static float MusicVolume();
    static float EffectsVolume();

    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void OnStartGame();
    void OnResetGame();
    static void ApplyVolumes(bool soundOn);

    bool _soundOn = true;
};
