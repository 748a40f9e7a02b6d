// The singleton base: creation on demand, the destroyed state, clones, templates.
#include <string>

#include "framework/MonoSingleton.h"
#include "framework/PoolManager.h"
#include "tests/framework/FrameworkFixture.h"

namespace {

using engine::LogLevel;
using framework_test::FrameworkTest;

// Takes singleton types through their states: not yet made, live, marked as destroyed, and fresh
// again after ClearDestroy. Instance() answers with the live object, makes one on demand or gives
// null, depending on the type's settings and on that state, which belongs to the type and outlives
// a single object. Destruction takes effect at the end of a frame, so the tests call Step before
// they ask whether a Ref is alive. Counting scene objects by name reveals duplicates that
// Instance() alone would not show.
std::size_t ObjectsNamed(const std::string& name) {
    std::size_t count = 0;
    for (engine::GameObject* object : engine::Runtime::Current().GetScene().AllObjects())
        if (object->Name() == name) ++count;
    return count;
}

// Placed in scenes by hand, never created on demand.
class ManualService : public Quorva::MonoSingleton<ManualService> {};

// Created from a template; counts its OnInit calls and reads Instance() inside it.
class TemplatedService : public Quorva::MonoSingleton<TemplatedService> {
  public:
    // A static that can be written, so a test can choose the template path; SingletonAttribute
    // reads it anew on each call.
    static inline std::string path = "Prefabs/TemplatedService";
    // ManualService has no such function and is not created on demand.
    static std::optional<Quorva::AutoSingletonAttribute> SingletonAttribute() {
        return Quorva::AutoSingletonAttribute{true, path};
    }
    // Has to end at 1. A second OnInit on this object would mean that it was set up twice.
    int inits = 0;
    TemplatedService* seenInInit = nullptr;

  protected:
    void OnInit() override {
        ++inits;
        // The instance must already be registered when OnInit runs. Otherwise this read would find
        // none and begin a second creation.
        seenInInit = Instance();  // re-entrant read while the creation is under way
    }
};

using MonoSingletonTest = FrameworkTest;

TEST_F(MonoSingletonTest, FirstReadCreatesOneObjectNamedAfterTheType) {
    Quorva::PoolManager* pool = Quorva::PoolManager::Instance();
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->GameObject()->Name(), "PoolManager");
    EXPECT_EQ(Quorva::PoolManager::Instance(), pool);
    runtime.Step(0.02f);
    EXPECT_EQ(Quorva::PoolManager::Instance(), pool);
    EXPECT_EQ(ObjectsNamed("PoolManager"), 1u);
    EXPECT_TRUE(pool->IsSingletonInstance());
}

TEST_F(MonoSingletonTest, DestroyedTypeAnswersNoneUntilClearDestroy) {
    Quorva::PoolManager* first = Quorva::PoolManager::Instance();
    ASSERT_NE(first, nullptr);
    // A Ref can still be asked whether its object is alive after the object is gone, where a plain
    // pointer would dangle.
    engine::Ref<engine::GameObject> firstObject = first->GameObject();

    Quorva::PoolManager::DestroyInstance();
    // The type answers null at once, while the object itself goes only at the end of the frame.
    EXPECT_EQ(Quorva::PoolManager::Instance(), nullptr);
    EXPECT_EQ(Last(LogLevel::Warning), "[Singleton]【PoolManager】已被标记为销毁，返 Null！");
    runtime.Step(0.02f);
    EXPECT_FALSE(firstObject.Alive());
    EXPECT_EQ(Quorva::PoolManager::Instance(), nullptr);

    // Lifts the destroyed mark, so the next read may create again.
    Quorva::PoolManager::ClearDestroy();
    Quorva::PoolManager* second = Quorva::PoolManager::Instance();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(ObjectsNamed("PoolManager"), 1u);
}

TEST_F(MonoSingletonTest, ClearDestroyThenReadInTheSameFrameMakesAFreshInstance) {
    Quorva::PoolManager* first = Quorva::PoolManager::Instance();
    engine::Ref<Quorva::PoolManager> firstRef = first;
    // No DestroyInstance comes first here, so this call alone has to let go of the live instance
    // and send its object to destruction.
    Quorva::PoolManager::ClearDestroy();
    // The old object still exists until the end of the frame; it must not be picked up.
    Quorva::PoolManager* second = Quorva::PoolManager::Instance();
    ASSERT_NE(second, nullptr);
    // The old object still exists, so the two addresses can't be the same by reuse of memory.
    EXPECT_NE(second, first);
    runtime.Step(0.02f);
    EXPECT_FALSE(firstRef.Alive());
    // The first instance is destroyed after the second has registered. That late destruction must
    // not mark the type as destroyed or clear the new instance.
    EXPECT_EQ(Quorva::PoolManager::Instance(), second);
}

TEST_F(MonoSingletonTest, DestroyingTheInstanceObjectMarksTheTypeDestroyed) {
    engine::Destroy(Quorva::PoolManager::Instance()->GameObject());
    runtime.Step(0.02f);
    EXPECT_EQ(Quorva::PoolManager::Instance(), nullptr);
    // The one warning comes from the read above, which finds the type marked as destroyed.
    EXPECT_EQ(Count(LogLevel::Warning), 1);
}

TEST_F(MonoSingletonTest, CloneDiscardsItselfAndTheInstanceStays) {
    Quorva::PoolManager* pool = Quorva::PoolManager::Instance();
    engine::GameObject* other = engine::GameObject::Create("Other");
    // Another instance is already live, so this component becomes a clone. Its whole GameObject
    // goes at the end of the frame, not just the component.
    auto* clone = other->AddComponent<Quorva::PoolManager>();
    EXPECT_EQ(Last(LogLevel::Debug), "创造了新的克隆体！");
    // The clone can still be read here, since its removal waits for the step below.
    EXPECT_FALSE(clone->IsSingletonInstance());
    engine::Ref<engine::GameObject> otherRef = other;

    runtime.Step(0.02f);
    EXPECT_FALSE(otherRef.Alive());
    // The clone's destruction changed nothing.
    EXPECT_EQ(Quorva::PoolManager::Instance(), pool);
    EXPECT_EQ(Count(LogLevel::Warning), 0);
}

TEST_F(MonoSingletonTest, PlacedInstanceIsFoundAndManualTypesAreNotCreated) {
    EXPECT_EQ(ManualService::Instance(), nullptr);
    EXPECT_EQ(Last(LogLevel::Warning), "[Singleton]欲访问单例【ManualService】不存在且设置了非自动创建~");
    // The refused read must not leave an object behind in the scene.
    EXPECT_EQ(ObjectsNamed("ManualService"), 0u);

    // An inactive object is not awake, so it has not registered; activation registers it.
    engine::GameObject* placed = engine::GameObject::Create("Services");
    // Switched off before the component is added, so the component can't wake and register too
    // early.
    placed->SetActive(false);
    auto* service = placed->AddComponent<ManualService>();
    EXPECT_EQ(ManualService::Instance(), nullptr);
    placed->SetActive(true);
    EXPECT_EQ(ManualService::Instance(), service);
}

TEST_F(MonoSingletonTest, TemplatePathCopiesTheTemplate) {
    TemplatedService::path = "Prefabs/TemplatedService";
    // No template exists under this path yet, so the read fails with an error. The failure does
    // not mark the type as destroyed, which lets the read further down succeed.
    EXPECT_EQ(TemplatedService::Instance(), nullptr);
    EXPECT_EQ(Last(LogLevel::Error),
              "[Singleton]类型【TemplatedService】ResPath设置了错误的路径【Prefabs/TemplatedService】");

    engine::GameObject* original = runtime.Templates().Create("Prefabs/TemplatedService");
    // A name other than the type's shows that the copy takes its name from the template, unlike an
    // object made without one.
    original->SetName("ServiceRoot");
    engine::GameObject::Create("Part", original->Transform());
    TemplatedService* service = TemplatedService::Instance();
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(service->GameObject()->Name(), "ServiceRoot");
    EXPECT_FALSE(service->GameObject()->IsTemplate());
    // The child "Part" has to come along with the copy.
    EXPECT_EQ(service->GameObject()->ChildCount(), 1u);
    EXPECT_EQ(service->inits, 1);
    EXPECT_EQ(service->seenInInit, service);
}

TEST_F(MonoSingletonTest, EndedRuntimeLeavesTheTypesFresh) {
    engine::Ref<Quorva::PoolManager> inInner;
    {
        // This second runtime lives only to the end of the block, and its end destroys the
        // instance made inside it.
        engine::Runtime inner;
        inInner = Quorva::PoolManager::Instance();
        ASSERT_TRUE(inInner);
    }
    EXPECT_FALSE(inInner.Alive());
    // The inner runtime's end destroyed the instance; the next read creates a fresh one
    // without a warning.
    Quorva::PoolManager* fresh = Quorva::PoolManager::Instance();
    ASSERT_NE(fresh, nullptr);
    // Destroying the instance's object within a running runtime leaves a mark and a warning on the
    // next read. The end of a runtime leaves neither.
    EXPECT_EQ(Count(LogLevel::Warning), 0);
    EXPECT_EQ(ObjectsNamed("PoolManager"), 1u);
}

}  // namespace
