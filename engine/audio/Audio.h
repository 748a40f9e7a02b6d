#pragma once
// One-shot sound effects and a looping music clip, loaded by name from the assets ("Click" or "Audios/Click",
// .wav or .ogg) and played on SDL2_mixer, overlapping on a pool of channels.
//
// Headless is the default: until Init(AudioMode::Device) nothing opens a sound device and
// PlayEffect only records what was asked (tests read Played()). With a device requested but
// none usable, SDL's "dummy" driver is taken instead and the game runs silent without error.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class AudioMode { Headless, Device };

struct PlayedEffect {
    std::string name;
    float volume = 1.f;
    bool found = false;  // a clip of that name exists
};

class Audio {
  public:
    static constexpr int kChannels = 32;

    // Device mode opens SDL audio and the mixer; returns false only when even the dummy
    // driver fails (then the mode stays headless). Calling again after success is a no-op.
    static bool Init(AudioMode mode);
    static void Shutdown();
    static AudioMode Mode();
    // The SDL audio driver in use ("pulseaudio", "alsa", "dummy", ...), "" when headless.
    static std::string DriverName();

    // Plays the clip once at volume 0..1; false when no clip of that name exists (a missing
    // clip is logged once and plays nothing).
    static bool PlayEffect(std::string_view name, float volume = 1.f);
    static bool HasClip(std::string_view name);
    // The file a name resolves to, "" when none.
    static std::string ClipPath(std::string_view name);

    // What was asked to play since the last ClearPlayed, oldest first (kept to the last 1024).
    static const std::vector<PlayedEffect>& Played();
    static void ClearPlayed();
    // Effects playing right now (device mode; 0 when headless).
    static int Playing();

    // Music: one looping clip at a time on the mixer's music channel. Playing the clip already
    // playing does nothing (it goes on where it is); "" stops the music. Headless, only the
    // current name is kept (CurrentMusic).
    static bool PlayMusic(std::string_view name);
    static void StopMusic() { PlayMusic(""); }
    static const std::string& CurrentMusic();
    // Volumes 0..1: the music's, and a factor on every effect's own volume.
    static void SetMusicVolume(float volume);
    static float MusicVolume();
    static void SetEffectsVolume(float volume);
    static float EffectsVolume();
};

}  // namespace engine
