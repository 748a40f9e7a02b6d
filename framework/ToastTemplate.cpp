/*
 * Builds the toast's object tree in the template library on first request: a hidden root, a
 * translucent plate under it and a stretched label under the plate, so that moving the plate
 * carries the text along. A template already registered under the name is returned untouched.
 */
#include "framework/ToastTemplate.h"

#include "engine/core/GameObject.h"
#include "engine/core/TemplateLibrary.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Quorva {

engine::GameObject* ToastTemplate::Ensure(engine::TemplateLibrary& library) {
    if (library.Has(kName)) return library.Get(kName);
    engine::GameObject* root = library.Create(kName);
    if (!root) return nullptr;
    root->SetName("Toast");
    auto* rootRect = root->AddComponent<engine::RectTransform>();
    rootRect->SetSize({750, 120});
    // Hidden until the first message.
    root->SetActive(false);

    engine::GameObject* plate = engine::GameObject::Create("Image", root->Transform());
    plate->AddComponent<engine::RectTransform>()->SetSize({560, 84});
    auto* image = plate->AddComponent<engine::Image>();
    image->SetColor({0.08f, 0.08f, 0.12f, 0.82f});
    // The toast is drawn over the UI, so its plate must let touches through to what lies below.
    image->SetRaycastTarget(false);

    engine::GameObject* label = engine::GameObject::Create("Text", plate->Transform());
    label->AddComponent<engine::RectTransform>()->Stretch();
    auto* text = label->AddComponent<engine::Text>();
    text->SetFontSize(30);
    text->SetColor({1, 1, 1, 1});
    text->SetAlignment(engine::TextAnchor::MiddleCenter);
    return root;
}

}  // namespace Quorva
