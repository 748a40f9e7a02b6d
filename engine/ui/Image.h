#pragma once
// A sprite drawn in the object's rectangle, optionally filled: a horizontal or
// vertical bar or a radial sweep showing FillAmount (0 to 1) of the picture, as
// progress bars and cooldown sweeps use.
#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

enum class FillMethod { None, Horizontal, Vertical, Radial360 };

class Image final : public Graphic {
  public:
    Image() = default;
    Image(const Image&) = default;

    // A sprite name (Assets::SpritePath resolves it); "" draws a plain colour block.
    const std::string& Sprite() const { return _sprite; }
    void SetSprite(std::string spriteName) { _sprite = std::move(spriteName); }

    FillMethod Fill() const { return _fillMethod; }
    void SetFillMethod(FillMethod method) { _fillMethod = method; }
    // Clamped to 0..1.
    float FillAmount() const { return _fillAmount; }
    void SetFillAmount(float amount);
    // Where the fill starts: Horizontal 0 left / 1 right; Vertical 0 bottom / 1 top;
    // Radial360 0 bottom, 1 right, 2 top, 3 left.
    int FillOrigin() const { return _fillOrigin; }
    void SetFillOrigin(int origin) { _fillOrigin = origin; }
    bool FillClockwise() const { return _fillClockwise; }
    void SetFillClockwise(bool clockwise) { _fillClockwise = clockwise; }

    static FillMethod FillMethodFromName(const std::string& name);

  private:
    std::string _sprite;
    FillMethod _fillMethod = FillMethod::None;
    float _fillAmount = 1;
    int _fillOrigin = 0;
    bool _fillClockwise = true;
};

}  // namespace engine
