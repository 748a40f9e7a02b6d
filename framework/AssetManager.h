#pragma once
// Resources from the packaged assets by path, with or without the file extension
// ("Audios/Click" finds Audios/Click.wav). Missing resources are quiet: none.
#include <optional>
#include <string_view>

#include "framework/Asset.h"
#include "framework/MonoSingleton.h"

namespace Quorva {

class AssetManager : public MonoSingleton<AssetManager> {
  public:
    static std::optional<AutoSingletonAttribute> SingletonAttribute() {
        return AutoSingletonAttribute{true, ""};
    }

    std::optional<Asset> Load(std::string_view path) const;
};

}  // namespace Quorva
