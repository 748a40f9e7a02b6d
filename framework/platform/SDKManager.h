#pragma once
// The receiver of the phone host's answers. It sits on the scene object named "SDKManager" (the
// name the host is given in sdkInit), takes the text messages the host bridge delivers between
// frames, classifies each into an SDKEvent and emits it on the named-event hub with the whole
// text as parameter. Texts that fit no rule are ignored without a log line.
#include <string>

#include "engine/core/Component.h"
#include "framework/platform/ISDKCallback.h"

namespace Quorva {

class SDKManager : public engine::Component, public ISDKCallback {
  public:
    static constexpr const char* kObjectName = "SDKManager";

    void sdkInitCallBack(const std::string& data) override;
    void sdkLoginCallBack(const std::string& data) override;
    void sdkShareCallBack(const std::string& data) override;
    void sdkShowAdCallBack(const std::string& data) override;
    void getCountryCodeOrChannelCallBack(const std::string& sCallBack) override;
    // Sets or clears GameManager::isInsertAdReady ("true" / "false"; anything else: unchanged).
    void isInterstitialAdReadyCallBack(const std::string& data);

    // One message from the host, by receiver method name; unknown methods are ignored.
    void Receive(const std::string& method, const std::string& text);

    void Awake() override;
    void OnDestroy() override;

  private:
    void Emit(const char* eventName, const std::string& text);
    std::string _registeredName;
};

}  // namespace Quorva
