/*
 * Plays sound effects and one looping music track through SDL_mixer, or only keeps the books when
 * no device is open. Init opens the mixer and Shutdown returns to headless mode; in between,
 * PlayEffect and PlayMusic resolve names with ClipPath and load clips on demand. Headless calls
 * still resolve, record and report clips, so their results can be checked without sound. All of it
 * works on one shared state, which has no locking.
 */
#include "engine/audio/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "engine/assets/Assets.h"
#include "engine/core/IgnoreLibraryLeaks.h"
#include "engine/log/Log.h"

namespace engine {

namespace {

// At this size PlayEffect drops the older half of the record: 1024 entries become 512 before the
// new one is added. Dropping many at once keeps the shifting of the vector rare.
constexpr size_t kMaxRecorded = 1024;

struct AudioState {
    AudioMode mode = AudioMode::Headless;
    bool mixerOpen = false;
    std::string driver;
    std::unordered_map<std::string, Mix_Chunk*> chunks;
    std::unordered_map<std::string, std::string> paths;  // name -> file ("" = missing)
    std::unordered_set<std::string> reportedMissing;
    std::vector<PlayedEffect> played;
    std::string music;  // the clip playing (or that would play), "" for none
    Mix_Music* musicClip = nullptr;
    float musicVolume = 1.f;
    float effectsVolume = 1.f;
};

AudioState& State() {
    static AudioState state;
    return state;
}

bool OpenMixer() {
    IgnoreLibraryLeaks libraryAllocations;  // SDL's audio and D-Bus set-up keep memory until exit
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::WarningHere("{0}", SDL_GetError());
        return false;
    }
    // 44100 Hz, signed 16-bit, stereo, in buffers of 1024 sample frames, about 23 ms each.
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        Log::WarningHere("{0}", Mix_GetError());
        // Undoes the subsystem start, so a second attempt initialises audio anew and picks up a
        // changed driver setting.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

}  // namespace

bool Audio::Init(AudioMode mode) {
    AudioState& s = State();
    if (mode == AudioMode::Headless) {
        // Asking for headless mode closes a device that is already open.
        Shutdown();
        return true;
    }
    if (s.mixerOpen) return true;
    bool open = OpenMixer();
    if (!open) {
        // No usable sound card (a server, a container): run silent on the dummy driver.
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        open = OpenMixer();
    }
    if (!open) {
        Log::ErrorHere("no audio driver, staying headless");
        return false;
    }
    Mix_AllocateChannels(kChannels);
    s.mixerOpen = true;
    s.mode = AudioMode::Device;
    const char* driver = SDL_GetCurrentAudioDriver();
    s.driver = driver ? driver : "";
    Log::DebugHere("{0}", s.driver);
    return true;
}

void Audio::Shutdown() {
    AudioState& s = State();
    // Order matters: playback is halted before the music and chunks it uses are freed, and both
    // are freed before the mixer closes. Volumes and the played record survive a shutdown.
    if (s.mixerOpen) {
        Mix_HaltMusic();
        if (s.musicClip) Mix_FreeMusic(s.musicClip);
        s.musicClip = nullptr;
        Mix_HaltChannel(-1);
        for (auto& [name, chunk] : s.chunks) Mix_FreeChunk(chunk);
        s.chunks.clear();
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        s.mixerOpen = false;
    }
    s.mode = AudioMode::Headless;
    s.driver.clear();
    s.music.clear();
    s.paths.clear();
    s.reportedMissing.clear();
}

AudioMode Audio::Mode() {
    return State().mode;
}
std::string Audio::DriverName() {
    return State().driver;
}

// Finds a clip's file and remembers the answer, found or not, until Shutdown. New asset roots
// therefore do not affect names already asked for.
std::string Audio::ClipPath(std::string_view name) {
    AudioState& s = State();
    std::string key(name);
    auto it = s.paths.find(key);
    if (it != s.paths.end()) return it->second;
    std::string path;
    if (!name.empty()) {
        // The game asks for "Audios/<name>"; a bare name is looked up in that folder too.
        if (name.find('/') == std::string_view::npos)
            path = Assets::Resolve("Audios/" + key, {".wav", ".ogg"});
        // Only names with a folder get here; a bare "click" was tried as "Audios/click" above.
        if (path.empty() && name.find('/') != std::string_view::npos)
            path = Assets::Resolve(name, {".wav", ".ogg"});
    }
    s.paths.emplace(key, path);
    return path;
}

bool Audio::HasClip(std::string_view name) {
    return !ClipPath(name).empty();
}

bool Audio::PlayEffect(std::string_view name, float volume) {
    AudioState& s = State();
    volume = std::clamp(volume, 0.f, 1.f);
    std::string path = ClipPath(name);
    bool found = !path.empty();
    if (s.played.size() >= kMaxRecorded)
        s.played.erase(s.played.begin(), s.played.begin() + kMaxRecorded / 2);
    // Recorded before any early return, so missing clips appear too, with found set to false.
    s.played.push_back({std::string(name), volume, found});
    if (!found) {
        // insert reports true only for a new name, which limits the warning to once per clip.
        if (s.reportedMissing.insert(std::string(name)).second)
            Log::WarningHere("{0}--->{1}", name, "no such clip");
        return false;
    }
    // Without a device, success means that the clip's file exists.
    if (!s.mixerOpen) return true;

    // A reference to the map slot, null on first use, so the load below fills the cache directly.
    Mix_Chunk*& chunk = s.chunks[std::string(name)];
    if (!chunk) {
        chunk = Mix_LoadWAV(path.c_str());
        if (!chunk) {
            Log::WarningHere("{0}--->{1}", path, Mix_GetError());
            // Removes the null slot so that the next play tries the file again. The chunk
            // reference is dead after this, hence the immediate return.
            s.chunks.erase(std::string(name));
            return false;
        }
    }
    // Channel -1 asks for the first free one, and 0 means no repeats.
    int channel = Mix_PlayChannel(-1, chunk, 0);
    if (channel < 0) {
        // Every channel busy: the oldest effect gives way to the new one.
        int oldest = Mix_GroupOldest(-1);
        if (oldest >= 0) Mix_HaltChannel(oldest);
        channel = Mix_PlayChannel(-1, chunk, 0);
    }
    // Set on every play, because a channel keeps the volume of its previous effect. With
    // MIX_MAX_VOLUME at 128, 0.5 * 0.5 * 128 + 0.5 = 32.5 truncates to 32; the added half rounds
    // to nearest.
    if (channel >= 0) Mix_Volume(channel, int(volume * s.effectsVolume * MIX_MAX_VOLUME + 0.5f));
    return true;
}

bool Audio::PlayMusic(std::string_view name) {
    AudioState& s = State();
    // Asking again for the current track lets it play on without a restart.
    if (name == s.music) return true;
    // Stored before the lookup, so CurrentMusic names the requested clip even when headless or
    // when the file is missing.
    s.music = std::string(name);
    if (s.mixerOpen) {
        Mix_HaltMusic();
        if (s.musicClip) Mix_FreeMusic(s.musicClip);
        s.musicClip = nullptr;
    }
    // An empty name stops the music: the old clip is already halted and freed.
    if (name.empty()) return true;
    const std::string path = ClipPath(name);
    if (path.empty()) {
        if (s.reportedMissing.insert(s.music).second) Log::WarningHere("{0}--->{1}", name, "no such clip");
        return false;
    }
    if (!s.mixerOpen) return true;
    s.musicClip = Mix_LoadMUS(path.c_str());
    if (!s.musicClip) {
        Log::WarningHere("{0}--->{1}", path, Mix_GetError());
        return false;
    }
    Mix_VolumeMusic(int(s.musicVolume * MIX_MAX_VOLUME + 0.5f));
    // -1 repeats the track until it is halted.
    return Mix_PlayMusic(s.musicClip, -1) == 0;
}

const std::string& Audio::CurrentMusic() {
    return State().music;
}

void Audio::SetMusicVolume(float volume) {
    AudioState& s = State();
    s.musicVolume = std::clamp(volume, 0.f, 1.f);
    // Reaches the playing track at once; PlayMusic applies the stored value when headless mode has
    // ended.
    if (s.mixerOpen) Mix_VolumeMusic(int(s.musicVolume * MIX_MAX_VOLUME + 0.5f));
}

float Audio::MusicVolume() {
    return State().musicVolume;
}

void Audio::SetEffectsVolume(float volume) {
    // Read when an effect starts, so sounds already playing keep their level.
    State().effectsVolume = std::clamp(volume, 0.f, 1.f);
}

float Audio::EffectsVolume() {
    return State().effectsVolume;
}

const std::vector<PlayedEffect>& Audio::Played() {
    return State().played;
}
void Audio::ClearPlayed() {
    State().played.clear();
}

int Audio::Playing() {
    // Counts busy effect channels; music is not included.
    return State().mixerOpen ? Mix_Playing(-1) : 0;
}

}  // namespace engine
