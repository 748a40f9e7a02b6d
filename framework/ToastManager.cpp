#include "framework/ToastManager.h"

#include "engine/core/Instantiate.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIKit.h"
#include "framework/ToastTemplate.h"
#include "framework/Utils.h"

namespace Quorva {

void ToastManager::Awake() {
    MonoSingleton<ToastManager>::Awake();
    if (!IsSingletonInstance()) return;

    engine::GameObject* original = ToastTemplate::Ensure(engine::TemplateLibrary::Current());
    if (!original) {
        engine::Log::ErrorHere(engine::LogName::Method, "{0}--->{1}", ToastTemplate::kName,
                               "no toast template");
        return;
    }
    engine::GameObject* toast = engine::Instantiate(*original);
    toast->Transform()->SetLocalScale(glm::vec3(1.0f));
    toast->Transform()->SetLocalPosition(glm::vec3(0.0f));
    m_toast = toast;
    if (auto* image = toast->GetComponentInChildren<engine::Image>(true)) m_image = image->GameObject();
    m_text = toast->GetComponentInChildren<engine::Text>(true);
    // The toast shows over every screen: it is drawn as part of the UI, on top of the
    // pop-up layer, so it hangs under the UI root rather than under the 3D camera.
    m_parent = engine::UIKit::Root();
    if (m_image) m_image->Transform()->SetLocalPosition(glm::vec3(0.0f));
    if (!m_image || !m_text)
        engine::Log::ErrorHere(engine::LogName::Method, "{0}--->{1}", ToastTemplate::kName,
                               "the template needs an image child and a text child");
}

void ToastManager::OnDestroy() {
    const bool wasInstance = IsSingletonInstance();
    MonoSingleton<ToastManager>::OnDestroy();
    // The toast object belongs to the manager; a discarded clone never made one.
    if (wasInstance && m_toast) {
        engine::TweenManager::KillTarget(m_toast.get());
        engine::Destroy(m_toast.get());
    }
}

void ToastManager::Show(std::string Str, bool LongerAnimation) {
    m_strs.push_back(std::move(Str));
    if (m_isMove) return;
    ShowNext(LongerAnimation);
}

void ToastManager::ShowNext(bool longer) {
    if (m_strs.empty()) return;
    std::string text = std::move(m_strs.front());
    m_strs.pop_front();
    if (m_text) m_text->SetText(std::move(text));
    Play(longer);
}

void ToastManager::Play(bool longer) {
    if (!m_toast || !m_image) return;
    m_isMove = true;
    m_toast->SetActive(true);
    m_toast->Transform()->SetParent(m_parent ? m_parent->Transform() : nullptr, false);
    m_toast->Transform()->SetAsLastSibling();
    engine::Transform* moving = m_image->Transform();
    const glm::vec3 from = moving->LocalPosition();
    engine::TweenManager::DOLocalMove(moving, from + glm::vec3(0.0f, kRise, 0.0f),
                                      longer ? kLongMoveSeconds : kShortMoveSeconds)
        .SetEase(engine::Ease::OutCubic)
        .SetUpdate(true)
        // OnKill also covers a tween killed from outside (a screen killing every tween),
        // which would otherwise leave the queue waiting for ever.
        .OnKill([self = engine::Ref<ToastManager>(this)] {
            if (self) self->OnMoveDone();
        });
}

void ToastManager::OnMoveDone() {
    if (m_toast) m_toast->SetActive(false);
    if (m_image) m_image->Transform()->SetLocalPosition(glm::vec3(0.0f));
    m_isMove = false;
    ShowNext(false);
}

}  // namespace Quorva
