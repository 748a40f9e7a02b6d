#pragma once
// The architecture container, one per game (CRTP singleton):
//     class Globbit : public engine::Architecture<Globbit> {
//     protected:
//         void Init() override { RegisterModel<JellyModel>(); RegisterModel<PlayerModel>(); }
//     };
//     Globbit::Interface().GetModel<PlayerModel>()->Coins.Value();
//     Globbit::Interface().SendCommand<UpgradeCommand>(2);
// Interface() builds it on first use: Init registers the models, then every model's
// OnInit runs once, in registration order. ResetInterface() drops it (tests).
#include <memory>

#include "engine/arch/IArchitecture.h"
#include "engine/arch/ICommand.h"
#include "engine/arch/IModel.h"

namespace engine {

template <typename TArch>
class Architecture : public IArchitecture {
  public:
    static TArch& Interface() {
        if (!Instance()) {
            Instance() = std::make_unique<TArch>();
            Architecture& built = *Instance();
            built.Init();
            built.InitModels();
        }
        return *Instance();
    }
    static bool Built() { return Instance() != nullptr; }
    static void ResetInterface() { Instance().reset(); }

  protected:
    virtual void Init() = 0;

    template <typename T, typename... Args>
    T* RegisterModel(Args&&... args) {
        auto model = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = model.get();
        AddModel(TypeId<T>(), std::move(model));
        return raw;
    }

  private:
    static std::unique_ptr<TArch>& Instance() {
        static std::unique_ptr<TArch> instance;
        return instance;
    }
};

}  // namespace engine
