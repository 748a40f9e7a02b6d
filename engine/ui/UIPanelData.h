#pragma once
// The companion data object handed to a screen when it opens. Each screen has its
// own (often empty) subclass; a screen opened without data builds an empty default.
namespace engine {

class UIPanelData {
  public:
    virtual ~UIPanelData() = default;
};

}  // namespace engine
