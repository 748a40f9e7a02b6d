#pragma once
// The clarity preference ("ClarityMode", 1 on, 0 or absent off), set by the hall's settings.
// With it on, the bomb's white-out is a soft short flash, damage numbers show only the largest few
// a second, and the coin counter's shake and the phone's vibration are off. Each reader asks when
// it acts (one preference read); the damage numbers, which would ask every frame, keep the value
// and follow Set through a ClarityModeEvent.
class ClarityMode {
  public:
    static constexpr const char* kPreferenceKey = "ClarityMode";

    static bool On();
    // Stores the preference at once and sends ClarityModeEvent.
    static void Set(bool on);
};
