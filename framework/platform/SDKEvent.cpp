/*
 * Maps each SDKEvent value to the text under which the named-event hub knows it, by one switch
 * that returns a string literal per enumerator.
 */
#include "framework/platform/SDKEvent.h"

namespace Quorva {

// The view points at a string literal, so it stays valid for the whole run and needs no copy. A
// view does not promise a terminator, which is why SDKManager copies it into a std::string before
// passing it on as a C string.
std::string_view SDKEventName(SDKEvent event) {
    // There is no default label, so a compiler that warns about unhandled enumerators can point at
    // a new event that was given no name here.
    switch (event) {
        // SDKManager emits the init, login, share and channel events with literals of its own. A
        // spelling changed here has to change there too, or the two sides would name different
        // events.
        case SDKEvent::InitSuccess:
            return "InitSuccess";
        case SDKEvent::InitFailure:
            return "InitFailure";
        case SDKEvent::ChangeUserSuccess:
            return "ChangeUserSuccess";
        case SDKEvent::ChangeUserFailure:
            return "ChangeUserFailure";
        case SDKEvent::ShareSuccess:
            return "ShareSuccess";
        case SDKEvent::ShareFailure:
            return "ShareFailure";
        case SDKEvent::ShareCanceled:
            return "ShareCanceled";
        case SDKEvent::FeedBackSuccess:
            return "FeedBackSuccess";
        case SDKEvent::FeedBackFailure:
            return "FeedBackFailure";
        case SDKEvent::RateSuccess:
            return "RateSuccess";
        case SDKEvent::RateFailure:
            return "RateFailure";
        case SDKEvent::OpenBrowerSuccess:
            return "OpenBrowerSuccess";
        case SDKEvent::OpenBrowerFailure:
            return "OpenBrowerFailure";
        case SDKEvent::CopySuccess:
            return "CopySuccess";
        case SDKEvent::CopyFailure:
            return "CopyFailure";
        case SDKEvent::LoginSuccess:
            return "LoginSuccess";
        case SDKEvent::LoginFailure:
            return "LoginFailure";
        case SDKEvent::LogoutSuccess:
            return "LogoutSuccess";
        case SDKEvent::LogoutFailure:
            return "LogoutFailure";
        case SDKEvent::ReLoginSuccess:
            return "ReLoginSuccess";
        case SDKEvent::ReLoginFailure:
            return "ReLoginFailure";
        case SDKEvent::CreateRoleSuccess:
            return "CreateRoleSuccess";
        case SDKEvent::CreateRoleFailure:
            return "CreateRoleFailure";
        case SDKEvent::UpgradeRoleSuccess:
            return "UpgradeRoleSuccess";
        case SDKEvent::UpgradeRoleFailure:
            return "UpgradeRoleFailure";
        // These ten ad events are the ones AdEvent in SDKManager.cpp can return; their names are
        // looked up here instead of being spelled out at the emitter.
        case SDKEvent::AdNoResponse:
            return "AdNoResponse";
        case SDKEvent::AdInvalid:
            return "AdInvalid";
        case SDKEvent::AdNetworkError:
            return "AdNetworkError";
        case SDKEvent::AdNoEnoughAd:
            return "AdNoEnoughAd";
        case SDKEvent::AdLoadSuccess:
            return "AdLoadSuccess";
        case SDKEvent::AdShowSuccess:
            return "AdShowSuccess";
        case SDKEvent::AdClicked:
            return "AdClicked";
        case SDKEvent::AdClosed:
            return "AdClosed";
        case SDKEvent::AdShowFinish:
            return "AdShowFinish";
        case SDKEvent::AdReward:
            return "AdReward";
        case SDKEvent::PlayBannerSuccess:
            return "PlayBannerSuccess";
        case SDKEvent::PlayBannerFailure:
            return "PlayBannerFailure";
        case SDKEvent::HideBannerSuccess:
            return "HideBannerSuccess";
        case SDKEvent::HideBannerFailure:
            return "HideBannerFailure";
        // Raised for every channel answer whatever its text; it has no failure counterpart.
        case SDKEvent::GetCountryCodeOrChannelSuccess:
            return "GetCountryCodeOrChannelSuccess";
    }
    // Every enumerator returns above, so only a cast number without one, such as 25, gets here.
    return "";
}

}  // namespace Quorva
