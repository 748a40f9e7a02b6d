/*
 * Keeps an architecture's models in registration order and runs commands against them. While the
 * container is being built, AddModel only stores each model; InitModels then walks the list and
 * calls each OnInit. Lookups by type id go through FindModel, a linear scan of the same list.
 */
#include "engine/arch/IArchitecture.h"

#include "engine/arch/ICommand.h"
#include "engine/arch/IModel.h"
#include "engine/log/Log.h"

namespace engine {

IArchitecture::~IArchitecture() = default;

void IArchitecture::ExecuteCommand(ICommand& command) {
    command._architecture = this;
    command.OnExecute();
}

void IArchitecture::AddModel(std::uint32_t typeId, std::unique_ptr<IModel> model) {
    for (const auto& entry : _models)
        if (entry.typeId == typeId) {
            Log::ErrorHere("a model of this type is already registered");
            return;
        }
    // Set before OnInit can run, because the model's GetModel and SendEvent helpers go through
    // this pointer.
    model->_architecture = this;
    IModel* raw = model.get();
    _models.push_back({typeId, std::move(model)});
    // False until InitModels has finished its loop, so a model added from another's OnInit is left
    // for that loop.
    if (_initialized && !raw->_initialized) {
        raw->_initialized = true;
        raw->OnInit();
    }
}

void IArchitecture::InitModels() {
    // By index: a model's OnInit may register another, which is then initialised in turn.
    for (std::size_t i = 0; i < _models.size(); ++i) {
        IModel* model = _models[i].model.get();
        if (model->_initialized) continue;
        model->_initialized = true;
        model->OnInit();
    }
    _initialized = true;
}

IModel* IArchitecture::FindModel(std::uint32_t typeId, const char* typeName) {
    for (const auto& entry : _models)
        if (entry.typeId == typeId) return entry.model.get();
    Log::ErrorHere("{0}--->{1}", typeName, "no such model registered");
    return nullptr;
}

}  // namespace engine
