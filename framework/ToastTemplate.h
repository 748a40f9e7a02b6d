#pragma once
// The toast's template "Prefabs/Toast": an inactive root spanning the screen width with a
// rounded dark plate ("Image", the part that moves) carrying a white label ("Text"). The
// scene may register its own template under the same name first; the toast manager only
// needs one image child and one text child.
namespace engine {
class GameObject;
class TemplateLibrary;
}  // namespace engine

namespace Quorva {

class ToastTemplate {
  public:
    static constexpr const char* kName = "Prefabs/Toast";

    // The library's template, made when it has none.
    static engine::GameObject* Ensure(engine::TemplateLibrary& library);
};

}  // namespace Quorva
