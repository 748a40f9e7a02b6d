#pragma once
// Brings the services up at program start, each step started by the success of the one before:
// channel from the host -> SDK initialisation -> login (user name and session id kept in the
// local cache) -> the remote configuration from the backend (its ad unit identifiers replace
// the built-in ones) -> the banner. The packaged configuration file is read on the side.
//
// Without a host every answer is canned and arrives at once, so the chain runs up to the
// sending of the configuration request inside Start. A short login text or a configuration
// answer without the expected members is logged as a warning; the built-in identifiers stay.
#include <string>

#include "engine/core/Component.h"

class FirstScript : public engine::Component {
  public:
    static constexpr const char* kConfigApi = "index/getConfig";
    static constexpr const char* kUserNameKey = "zvb_userName";
    static constexpr const char* kSessionIdKey = "zvb_sid";

    void Start() override;

    void GetCountryCodeOrChannel();
    void SDKInit(const std::string& str);
    void Login();
    void LoadServerConfig();
    void InitAdParams();

  private:
    void LoginSuccess(const std::string& text);
    void ConfigReceived(const std::string& text);
};
