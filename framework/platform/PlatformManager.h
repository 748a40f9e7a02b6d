#pragma once
// The game's one door to the phone host's SDK (login, ads, analytics, vibration, feedback) and
// the sender of every analytics report to the backend.
//
// Each operation calls a method of the host's SDK object through the engine's host bridge. When
// there is no SDK object (desktop without a simulated host), the operations that have a canned
// answer emit it at once on the named-event hub, so the game runs unchanged; the others do
// nothing. Host answers arrive later through SDKManager as hub events named after SDKEvent.
//
// A callback table is registered before the call: for each event it names, this manager's
// earlier listener of that event is replaced. Events a table does not name keep the listeners
// of earlier calls.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/host/HostTypes.h"
#include "framework/MonoSingleton.h"
#include "framework/platform/AdType.h"
#include "framework/platform/PlatformInterfaces.h"
#include "framework/platform/SDKCallbackTable.h"
#include "framework/platform/UserInfo.h"

namespace Quorva {

class PlatformManager : public MonoSingleton<PlatformManager>,
                        public ISDK,
                        public IABTest,
                        public ILogin,
                        public IRoleData,
                        public IAd,
                        public IEventReport {
  public:
    // The host's main activity class (a build setting of the phone build), and its factory.
    static constexpr const char* kHostClassName = "com.globbit.game.GlobbitActivity";
    static constexpr const char* kFactoryMethod = "GetIns";
    // Where the host sends its answers.
    static constexpr const char* kReceiverName = "SDKManager";
    static constexpr const char* kCannedLogin = "1|www|570293";
    static constexpr const char* kCannedChannel = "A|ZH";
    static constexpr const char* kReportApi = "index/reportEvent";

    static std::optional<AutoSingletonAttribute> SingletonAttribute() {
        return AutoSingletonAttribute{true, ""};
    }

    std::string javaClass;
    engine::HostObject SDK;
    bool IsReward = false;
    bool video_show = false;
    bool inter_show = false;
    bool banner_show = false;
    bool revenue = false;

    // ISDK
    void SDKInit(const std::string& cpChannel, const SDKCallbackTable& table = {}) override;
    void ChangeUser(const SDKCallbackTable& table = {}) override;
    void Share(const std::string& data, const SDKCallbackTable& table = {}) override;
    void FeedBack() override;
    void Rating() override;
    void OpenBrower(const std::string& url) override;
    void CopyContent(const std::string& content) override;
    void Toast(const std::string& data) override;
    void ExitGame() override;
    void LogCat(const std::string& data) override;
    void GotoGooglePlay() override;
    void Vibrate(std::int32_t seconds) override;
    // IABTest
    void GetCountryCodeOrChannel(const SDKCallbackTable& table = {}) override;
    // ILogin
    void Login(const SDKCallbackTable& table = {}) override;
    void Logout(const SDKCallbackTable& table = {}) override;
    // IRoleData
    void CreateRole(const std::string& roleData) override;
    void UpgradeRole(const std::string& roleData) override;
    // IAd
    void PlayVideo(const std::string& adUitId, const SDKCallbackTable& table = {}) override;
    void PlayBanner(const std::string& adBannerUit, std::int32_t location,
                    const SDKCallbackTable& table = {}) override;
    void HideBanner() override;
    void PlayInsertImage(const std::string& adUitId, const SDKCallbackTable& table = {}) override;
    void PlayInsertVideo(const std::string& adUitId, const SDKCallbackTable& table = {}) override;

    // Asks the host whether an interstitial is loaded; the answer sets GameManager::isInsertAdReady.
    void IsInsertAdReady();
    bool CheckSDKState() const { return !SDK.IsNone(); }

    // An analytics event, to the backend (always) and to the host SDK (when present). An empty
    // extension stands for "{}", an empty parameter for the cached session id.
    void ReportEvent(const std::string& eventName, const std::string& eventParam,
                     const std::string& eventExt) override;
    // The once-per-install user record ("UserInfo").
    void ReportEvent(const std::string& eventName, const std::string& eventParam, const UserInfo& info);

    // The game's only entry to ads: requests the ad and reports every stage under `eventName`
    // ("0" requested, "1" rewarded and closed, "2" loaded, "3" shown, "4" closed, "5" reward,
    // "6" no response, "7" invalid, "8" network error, "9" no ad). `complete` and `fail` may be
    // empty; they are called with the event's sender and no parameter.
    void playADAndReportEvent(AdType type, const std::string& eventName, SDKCallback complete,
                              SDKCallback fail);

    // Each reports its event the first time in a program run and answers false; afterwards true.
    bool CheckVideoShow();
    bool CheckInsertShow();
    bool CheckBannerShow();
    bool CheckRevenue();

  protected:
    void OnInit() override;

  private:
    void Register(const SDKCallbackTable& table);
    // The host call, when there is an SDK object; false when there is none.
    bool CallHost(std::string_view method, const engine::HostArgs& args = {});
    void EmitCanned(SDKEvent event, const std::string& text);
    bool CheckOnce(bool& flag, const char* eventName);
    void SendReport(const std::string& eventName, const std::string& hostName, const std::string& paramsJson,
                    const std::string& extJson, bool extHoldsSession);
};

}  // namespace Quorva
