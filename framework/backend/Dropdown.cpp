#include "framework/backend/Dropdown.h"

#include "engine/log/Log.h"
#include "framework/backend/Constant.h"

void Dropdown::OnEnable() {
    Constant::EnsureLoaded();
    Select();
}

void Dropdown::Update() {
    const auto it = Constant::SERVERS.find(state);
    if (it != Constant::SERVERS.end() && Constant::CUR_SERVER != it->second) Select();
}

void Dropdown::Select() {
    const auto it = Constant::SERVERS.find(state);
    if (it == Constant::SERVERS.end()) {
        // Only when the settings could not be read; main refuses to start in that case.
        engine::Log::ErrorHere("{0}--->{1}", "no base URL for server", ServerStateName(state));
        return;
    }
    Constant::CUR_SERVER = it->second;
    engine::Log::Debug("{0}--->{1}", "Constant.CUR_SERVER", Constant::CUR_SERVER);
}
