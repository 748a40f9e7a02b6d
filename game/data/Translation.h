#pragma once
// Fills the text element on its object with the text of key `id`, and keeps it there: once it
// has written its text, any other text put on the element is replaced in the next frame.
//
// The text comes from the game's own text table (GetData::GetText, English). The dotted-path
// lookup of the configuration loader cannot find texts in that table (its rows are an array, not
// objects keyed by text and language), so asking it would only ever give the key back.
#include <string>

#include "engine/core/Component.h"

namespace engine {
class Text;
}

class Translation : public engine::Component {
  public:
    std::string id;   // the text key, set in the scene
    std::string str;  // the translated text
    engine::Text* cmp = nullptr;
    bool isChanged = false;

    void Start() override;
    void Update() override;
    void GetString();
};
