#pragma once
// A component that writes each lifecycle call it receives into a shared journal,
// as "<label>.<Callback>", so tests can compare whole sequences.
#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace enginetest {

inline std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

class Recorder : public engine::Component {
  public:
    explicit Recorder(std::string label = "r") : label(std::move(label)) {}
    std::string label;

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

  private:
    void Note(const char* what) { Journal().push_back(label + "." + what); }
};

}  // namespace enginetest
