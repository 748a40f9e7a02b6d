/*
 * Draws a small debug window through the renderer and sends its two requests to the backend. The
 * window callback is registered with the renderer and holds no script; at each draw it asks for
 * the live one, which Awake sets and OnDestroy clears. Script and callback can thus have different
 * lifetimes.
 */
#include "ui/GuiScript.h"

#include <imgui.h>

#include "engine/core/Ref.h"
#include "engine/render/Renderer.h"
#include "framework/backend/Constant.h"
#include "framework/backend/WebManager.h"

namespace {

engine::Ref<GuiScript>& Live() {
    static engine::Ref<GuiScript> live;
    return live;
}

// The renderer keeps its debug windows for its life; ours is added once per renderer and draws
// only while a script lives.
engine::Renderer*& Hooked() {
    static engine::Renderer* hooked = nullptr;
    return hooked;
}

}  // namespace

void GuiScript::Awake() {
    Live() = this;
    engine::Renderer* renderer = engine::Renderer::Main();
    // Without a renderer there is nothing to hook. A renderer already hooked is skipped, or each
    // reopened panel would add another copy of the window.
    if (!renderer || Hooked() == renderer) return;
    Hooked() = renderer;
    renderer->AddDebugWindow([] {
        if (GuiScript* script = GuiScript::Current()) script->OnGUI();
    });
}

void GuiScript::OnDestroy() {
    // If a newer script has already taken over, the older one's end must not clear it.
    if (Live().get() == this) Live() = nullptr;
}

GuiScript* GuiScript::Current() {
    return Live().get();
}

void GuiScript::WebGet() {
    if (Quorva::WebManager* web = Quorva::WebManager::Instance())
        web->SendRequest({kTestBaseUrl, "", {}, Quorva::HttpType::GET, false, false});
}

void GuiScript::WebPost() {
    if (Quorva::WebManager* web = Quorva::WebManager::Instance())
        web->SendRequest({Constant::CUR_SERVER, "index/getConfig", {}, Quorva::HttpType::POST, false, true});
}

void GuiScript::OnGUI() {
    const ImGuiIO& io = ImGui::GetIO();
    ImGui::SetNextWindowPos({0.0f, 0.0f}, ImGuiCond_Appearing);
    ImGui::SetNextWindowSize({io.DisplaySize.x, kHeight}, ImGuiCond_Appearing);
    // "###1": the window's id is 1 whatever its title shows.
    if (ImGui::Begin("GM Panel###1")) {
        if (ImGui::Button("Web Get", {kButtonWidth, 0.0f})) WebGet();
        ImGui::SameLine();
        if (ImGui::Button("Web Post", {kButtonWidth, 0.0f})) WebPost();
    }
    // ImGui requires End after each Begin, even when Begin returns false for a collapsed window,
    // so this stays outside the if.
    ImGui::End();
}
