#pragma once
// The hero screen's current hero: which type is shown on the hall's display stand, its level as
// shown, and the price of its next unlock or upgrade step.
#include <cstdint>

#include "engine/arch/BindableProperty.h"
#include "engine/arch/IModel.h"
#include "engine/core/Ref.h"

class Jelly;  // the hero component on every hero model

class JellyModel : public engine::IModel {
  public:
    // Rows per hero type in the hero table (levels 0 to 10).
    static constexpr std::int32_t IntervalToStepType = 11;

    // The hero shown on the hall's display stand.
    engine::Ref<Jelly> jelly;
    engine::BindableProperty<std::int32_t> JellyType{0};
    engine::BindableProperty<std::int32_t> JellyLevel{0};
    // Coins when >= 0; else the number of ticket-or-video steps, negated.
    std::int32_t Cost = 0;

    // The hero-table row of the shown hero (a locked hero reads its level-0 row).
    std::int32_t Index() const;

  protected:
    void OnInit() override;
};
