#pragma once
// A developer aid beside the debug panel: while its object lives, the renderer's debug layer
// draws the immediate-mode window "GM Panel" at the top left, as wide as the screen and 200 high,
// with two backend requests: "Web Get" (a plain GET of the local test backend) and "Web Post"
// (the configuration request to the current server). Headless nothing is drawn; the two
// requests can still be sent through WebGet() and WebPost().
#include "engine/core/Component.h"

class GuiScript : public engine::Component {
  public:
    static constexpr const char* kTitle = "GM Panel";
    static constexpr int kWindowId = 1;
    static constexpr float kHeight = 200.0f;
    static constexpr float kButtonWidth = 100.0f;
    // The test base URL of "Web Get": the reference backend on this machine.
    static constexpr const char* kTestBaseUrl = "http://127.0.0.1:8787/";

    GuiScript() = default;
    GuiScript(const GuiScript&) = default;

    void Awake() override;
    void OnDestroy() override;

    static void WebGet();
    static void WebPost();
    // The window's contents (between ImGui's frame calls).
    void OnGUI();
    // The live script whose window the debug layer draws, or null.
    static GuiScript* Current();
};
