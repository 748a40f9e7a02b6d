#include "engine/ui/Image.h"

namespace engine {

void Image::SetFillAmount(float amount) {
    // NaN (a 0/0 cooldown) shows as empty rather than poisoning the renderer.
    _fillAmount = !(amount > 0.0f) ? 0.0f : (amount > 1.0f ? 1.0f : amount);
}

FillMethod Image::FillMethodFromName(const std::string& name) {
    if (name == "Horizontal") return FillMethod::Horizontal;
    if (name == "Vertical") return FillMethod::Vertical;
    if (name == "Radial360" || name == "Radial") return FillMethod::Radial360;
    return FillMethod::None;
}

}  // namespace engine
