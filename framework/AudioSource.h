#pragma once
// Plays sound clips for the object it sits on. One-shot effects overlap on the
// engine's mixer channels.
#include "engine/core/Component.h"
#include "framework/Asset.h"

namespace Quorva {

class AudioSource : public engine::Component {
  public:
    // False when the clip could not be played.
    bool PlayOneShot(const Asset& clip, float volume) const;
};

}  // namespace Quorva
