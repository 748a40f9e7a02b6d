#pragma once
// A whole texture drawn in the rectangle, by name: a picture file or a render
// target that the renderer fills (the hero preview).
#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

class RawImage final : public Graphic {
  public:
    RawImage() = default;
    RawImage(const RawImage&) = default;

    const std::string& Texture() const { return _texture; }
    void SetTexture(std::string textureName) { _texture = std::move(textureName); }

  private:
    std::string _texture;
};

}  // namespace engine
