#pragma once
// Base of the framework managers: a component of which one live instance is wanted.
//
//     class PoolManager : public Quorva::MonoSingleton<PoolManager> { ... };
//     Quorva::PoolManager::Instance()->Add("hurt", effect);
//
// Instance() finds the registered instance, else one in the running scene, else (if
// the type declares AutoSingletonAttribute{true, ...}) creates a scene object named
// after the type carrying a new T. Once the registered instance's own object has been
// destroyed, or DestroyInstance ran, the type is "destroyed" and Instance() answers
// null with a warning until ClearDestroy(). When a Runtime ends, types whose instance
// went with it return to the starting state (SingletonRegistry), so a new Runtime
// creates fresh instances.
//
// Awake is the creation hook. A type that overrides it calls MonoSingleton<T>::Awake()
// first and returns at once unless IsSingletonInstance(): a clone discards itself there.
// OnInit runs once the instance is registered.
#include <mutex>
#include <optional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "framework/AutoSingletonAttribute.h"
#include "framework/SingletonRegistry.h"
#include "framework/TypeName.h"

namespace Quorva {

template <typename T>
class MonoSingleton : public engine::Component {
  public:
    static T* Instance();
    // Destroys the registered instance's object (end of frame), forgets it and marks the
    // type destroyed.
    static void DestroyInstance();
    // DestroyInstance, then back to the starting state: the next Instance() creates anew.
    static void ClearDestroy();

    // Types without their own declaration are not created on demand.
    static std::optional<AutoSingletonAttribute> SingletonAttribute() { return std::nullopt; }

    static std::string_view TypeName() { return TypeNameOf<T>(); }

    void Awake() override;
    void OnDestroy() override;

    // This component is the registered instance (false for a discarded clone).
    bool IsSingletonInstance() const { return _instance.get() == static_cast<const T*>(this); }

  protected:
    MonoSingleton() { Track(); }
    MonoSingleton(const MonoSingleton& other) : engine::Component(other) { Track(); }
    // Called at the end of registration.
    virtual void OnInit() {}

  private:
    static void Track();
    // After a Runtime ended: a type whose instance went with it starts afresh.
    static void ForgetIfGone();
    static T* FindLive(std::size_t& count);

    static inline engine::Ref<T> _instance;
    // Guards lookup and creation in Instance(). Re-entrant: the creation hook of a new
    // instance may read Instance() again (through OnInit).
    static inline std::recursive_mutex _lock;
    static inline bool _destroyed = false;
};

template <typename T>
void MonoSingleton<T>::Track() {
    static const bool tracked = [] {
        SingletonRegistry::Track(&MonoSingleton<T>::ClearDestroy, &MonoSingleton<T>::ForgetIfGone);
        return true;
    }();
    (void)tracked;
}

template <typename T>
void MonoSingleton<T>::ForgetIfGone() {
    if (_instance.Alive()) return;
    _instance = nullptr;
    _destroyed = false;
}

template <typename T>
T* MonoSingleton<T>::FindLive(std::size_t& count) {
    // Objects already queued for destruction are not candidates: they are gone by the
    // end of the frame, and registering one would mark the type destroyed then.
    T* first = nullptr;
    count = 0;
    for (T* candidate : engine::FindObjectsOfType<T>()) {
        if (candidate->GameObject()->IsDestroying()) continue;
        if (!first) first = candidate;
        ++count;
    }
    return first;
}

template <typename T>
T* MonoSingleton<T>::Instance() {
    Track();
    if (_destroyed) {
        engine::Log::Warning("[Singleton]【{0}】已被标记为销毁，返 Null！", TypeName());
        return nullptr;
    }
    std::lock_guard<std::recursive_mutex> guard(_lock);
    if (T* current = _instance.get()) return current;

    std::size_t found = 0;
    _instance = FindLive(found);
    if (found > 1) {
        engine::Log::Error("[Singleton]类型【{0}】存在多个实例.", TypeName());
        return _instance.get();
    }
    if (T* current = _instance.get()) return current;

    const std::optional<AutoSingletonAttribute> attribute = T::SingletonAttribute();
    if (!attribute || !attribute->autoCreate) {
        engine::Log::Warning("[Singleton]欲访问单例【{0}】不存在且设置了非自动创建~", TypeName());
        return nullptr;
    }
    if (attribute->resPath.empty()) {
        engine::GameObject* object = engine::GameObject::Create(std::string(TypeName()));
        // Attaching runs the creation hook at once, which registers the new component.
        _instance = object->AddComponent<T>();
    } else {
        engine::TemplateLibrary& library = engine::TemplateLibrary::Current();
        engine::GameObject* original =
            library.Has(attribute->resPath) ? library.Get(attribute->resPath) : nullptr;
        if (!original) {
            engine::Log::Error("[Singleton]类型【{0}】ResPath设置了错误的路径【{1}】", TypeName(),
                               attribute->resPath);
            return nullptr;
        }
        engine::GameObject* copy = engine::Instantiate(*original);
        _instance = copy ? copy->AddComponent<T>() : nullptr;
        if (!_instance)
            engine::Log::Error("[Singleton]指定预制体未挂载该脚本【{0}】，ResPath【{1}】", TypeName(),
                               attribute->resPath);
    }
    return _instance.get();
}

template <typename T>
void MonoSingleton<T>::DestroyInstance() {
    std::lock_guard<std::recursive_mutex> guard(_lock);
    if (T* current = _instance.get()) engine::Destroy(current->GameObject());
    _destroyed = true;
    _instance = nullptr;
}

template <typename T>
void MonoSingleton<T>::ClearDestroy() {
    DestroyInstance();
    _destroyed = false;
}

template <typename T>
void MonoSingleton<T>::Awake() {
    T* self = static_cast<T*>(this);
    if (T* current = _instance.get(); current && current->GameObject() != GameObject()) {
        engine::Log::Debug("创造了新的克隆体！");
        // The engine only wakes components of the running scene, so this is always play
        // time: the clone goes at the end of the frame.
        engine::Destroy(GameObject());
        return;
    }
    _instance = self;
    SingletonRegistry::WatchCurrentRuntime();
    // Root objects would be marked to outlive scene changes; the engine runs one scene
    // for the life of a Runtime, so every object already does.
    OnInit();
}

template <typename T>
void MonoSingleton<T>::OnDestroy() {
    if (T* current = _instance.get(); current && current->GameObject() == GameObject()) {
        _instance = nullptr;
        _destroyed = true;
    }
}

}  // namespace Quorva
