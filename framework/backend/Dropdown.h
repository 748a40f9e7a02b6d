#pragma once
// The backend selector placed in the first scene: it points Constant::CUR_SERVER at the base URL
// of `state` when it becomes active and again on any frame where the two differ, so a change
// of `state` at run time switches the backend from the next frame on. It must run before the
// boot sequence sends its first request.
#include "engine/core/Component.h"
#include "framework/backend/ServerState.h"

class Dropdown : public engine::Component {
  public:
    ServerState state = ServerState::local;

    void OnEnable() override;
    void Update() override;

  private:
    void Select();
};
