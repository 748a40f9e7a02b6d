#pragma once
// The host's answers that become hub events (see SDKManager).
#include <string>

namespace Quorva {

class ISDKCallback {
  public:
    virtual ~ISDKCallback() = default;
    virtual void sdkInitCallBack(const std::string& data) = 0;
    virtual void sdkLoginCallBack(const std::string& data) = 0;
    virtual void sdkShareCallBack(const std::string& data) = 0;
    virtual void sdkShowAdCallBack(const std::string& data) = 0;
    virtual void getCountryCodeOrChannelCallBack(const std::string& sCallBack) = 0;
};

}  // namespace Quorva
