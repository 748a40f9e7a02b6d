#pragma once
// The host SDK's answers as events of the named-event hub; the name of each value is the event
// name there. Values 25 to 27 are reserved and never raised.
#include <cstdint>
#include <string_view>

namespace Quorva {

enum class SDKEvent : std::int32_t {
    InitSuccess = 0,
    InitFailure = 1,
    ChangeUserSuccess = 2,
    ChangeUserFailure = 3,
    ShareSuccess = 4,
    ShareFailure = 5,
    ShareCanceled = 6,
    FeedBackSuccess = 7,
    FeedBackFailure = 8,
    RateSuccess = 9,
    RateFailure = 10,
    OpenBrowerSuccess = 11,
    OpenBrowerFailure = 12,
    CopySuccess = 13,
    CopyFailure = 14,
    LoginSuccess = 15,
    LoginFailure = 16,
    LogoutSuccess = 17,
    LogoutFailure = 18,
    ReLoginSuccess = 19,
    ReLoginFailure = 20,
    CreateRoleSuccess = 21,
    CreateRoleFailure = 22,
    UpgradeRoleSuccess = 23,
    UpgradeRoleFailure = 24,
    AdNoResponse = 28,
    AdInvalid = 29,
    AdNetworkError = 30,
    AdNoEnoughAd = 31,
    AdLoadSuccess = 32,
    AdShowSuccess = 33,
    AdClicked = 34,
    AdClosed = 35,
    AdShowFinish = 36,
    AdReward = 37,
    PlayBannerSuccess = 38,
    PlayBannerFailure = 39,
    HideBannerSuccess = 40,
    HideBannerFailure = 41,
    GetCountryCodeOrChannelSuccess = 42,
};

// The hub's event name of a value ("AdReward"); "" for a value outside the enumeration.
std::string_view SDKEventName(SDKEvent event);

}  // namespace Quorva
