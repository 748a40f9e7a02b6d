// libFuzzer target: a text message from the phone host, delivered to the SDK receiver by one of
// its method names (the first byte picks it), and the login text as the boot sequence masks it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "framework/Utils.h"
#include "framework/platform/SDKManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Kept for the life of the process, never destroyed: the systems registered on it are
    // statics that static teardown ends first, so destroying it at exit would call into them.
    static engine::Runtime* runtime = nullptr;
    static Quorva::SDKManager* receiver = nullptr;
    if (!runtime) {
        engine::Log::SetLevel(engine::LogLevel::Error);
        runtime = new engine::Runtime();
        receiver =
            engine::GameObject::Create(Quorva::SDKManager::kObjectName)->AddComponent<Quorva::SDKManager>();
    }
    if (size == 0) return 0;
    static const std::array<const char*, 7> kMethods = {"sdkInitCallBack",
                                                        "sdkLoginCallBack",
                                                        "sdkShareCallBack",
                                                        "sdkShowAdCallBack",
                                                        "getCountryCodeOrChannelCallBack",
                                                        "isInterstitialAdReadyCallBack",
                                                        "unknownCallBack"};
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    receiver->Receive(kMethods[data[0] % kMethods.size()], text);
    (void)Quorva::Utils::MaskLoginText(text);
    return 0;
}
