/*
 * Forwards a clip to the engine's audio by name, not by path.
 */
#include "framework/AudioSource.h"

#include "engine/audio/Audio.h"

namespace Quorva {

bool AudioSource::PlayOneShot(const Asset& clip, float volume) const {
    return engine::Audio::PlayEffect(clip.name, volume);
}

}  // namespace Quorva
