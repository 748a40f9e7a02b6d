/*
 * Splits the platform operations into abstract groups that hold no data. An operation that expects
 * an answer takes an SDKCallbackTable and returns nothing, so its result arrives through a
 * callback. Operations without a table are one-way, and their caller does not learn whether they
 * worked.
 */
#pragma once
// The operation groups the platform manager offers, so a caller (or a test double) can depend
// on one group alone.
#include <cstdint>
#include <string>

#include "framework/platform/SDKCallbackTable.h"

namespace Quorva {

class ISDK {
  public:
    // Virtual, so an implementation can be destroyed through a pointer to this one group.
    virtual ~ISDK() = default;
    // PlatformManager hands cpChannel to the host together with the program version.
    virtual void SDKInit(const std::string& cpChannel, const SDKCallbackTable& table) = 0;
    virtual void ChangeUser(const SDKCallbackTable& table) = 0;
    virtual void Share(const std::string& data, const SDKCallbackTable& table) = 0;
    virtual void FeedBack() = 0;
    virtual void Rating() = 0;
    virtual void OpenBrower(const std::string& url) = 0;
    virtual void CopyContent(const std::string& content) = 0;
    virtual void Toast(const std::string& data) = 0;
    virtual void ExitGame() = 0;
    virtual void LogCat(const std::string& data) = 0;
    virtual void GotoGooglePlay() = 0;
    virtual void Vibrate(std::int32_t seconds) = 0;
};

class IABTest {
  public:
    virtual ~IABTest() = default;
    virtual void GetCountryCodeOrChannel(const SDKCallbackTable& table) = 0;
};

class ILogin {
  public:
    virtual ~ILogin() = default;
    virtual void Login(const SDKCallbackTable& table) = 0;
    virtual void Logout(const SDKCallbackTable& table) = 0;
};

class IRoleData {
  public:
    virtual ~IRoleData() = default;
    virtual void CreateRole(const std::string& roleData) = 0;
    virtual void UpgradeRole(const std::string& roleData) = 0;
};

class IAd {
  public:
    virtual ~IAd() = default;
    virtual void PlayVideo(const std::string& adUitId, const SDKCallbackTable& table) = 0;
    // location is an AdPosition number, for example 80 for the bottom.
    virtual void PlayBanner(const std::string& adBannerUit, std::int32_t location,
                            const SDKCallbackTable& table) = 0;
    virtual void HideBanner() = 0;
    virtual void PlayInsertImage(const std::string& adUitId, const SDKCallbackTable& table) = 0;
    virtual void PlayInsertVideo(const std::string& adUitId, const SDKCallbackTable& table) = 0;
};

class IEventReport {
  public:
    virtual ~IEventReport() = default;
    // In PlatformManager an empty eventParam stands for the session id and an empty eventExt for
    // "{}".
    virtual void ReportEvent(const std::string& eventName, const std::string& eventParam,
                             const std::string& eventExt) = 0;
};

}  // namespace Quorva
