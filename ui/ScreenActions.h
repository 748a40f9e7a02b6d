#pragma once
// What every screen of the hall and of a run's end does the same way: the click and other sound
// effects, an analytics report, a toast, and a rewarded video whose answer reaches the screen only
// while it is still open.
//
// PlayRewardedVideo wraps PlatformManager::playADAndReportEvent: exactly one of the two answers
// runs, once (success after CheckVideoShow and CheckRevenue; failure after the toast "AD is Not
// Ready"), and neither runs when `owner` has been destroyed meanwhile (a screen that closed while
// the video played must not pay or close again). Without a platform manager, or without a host
// that can play videos at all, the video fails at once (inside the call).
#include <functional>
#include <string>
#include <string_view>

namespace engine {
class Component;
class UIPanel;
}  // namespace engine

class ScreenActions {
  public:
    static constexpr const char* kAdNotReady = "AD is Not Ready";

    // The sound effect "Audios/<name>" at full volume.
    static void PlaySound(std::string_view name);
    static void Click() { PlaySound("Click"); }
    // An analytics event with the session as its parameter and `ext` as its extension.
    static void Report(const std::string& eventName, const std::string& ext);
    static void Toast(const std::string& text);
    // A layout's text control shows the text table's `key` in the player's language (the layouts
    // hold the English words as placeholders). Nothing happens when the control is missing.
    static void ShowText(engine::UIPanel& panel, const std::string& control, const std::string& key);

    static void PlayRewardedVideo(engine::Component* owner, const std::string& eventName,
                                  std::function<void()> onSuccess, std::function<void()> onFailure = {});
};
