/*
 * Checks how templates are copied into live objects, both through the runtime's template library
 * and through the free Instantiate functions. The fixture builds one template hierarchy with the
 * links a copy has to deal with: a handle and a raw pointer to parts inside it, and a handle to an
 * object outside. Cloning copies the component fields, OnCloned then redirects the inner links,
 * and Awake follows on an active copy. Stepping the runtime afterwards shows that copies receive
 * updates while the template does not.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "tests/engine/core/LifecycleRecorder.h"

namespace {

using enginetest::Journal;

class Enemy : public engine::Component {
  public:
    float speed = 1;
    std::vector<int> drops;
    engine::Ref<engine::Transform> muzzle;   // inside the template: remapped
    engine::Ref<engine::GameObject> target;  // outside: kept
    engine::Component* hitBox = nullptr;     // raw pointer inside: remapped too
    int updates = 0;
    bool awakeSawMuzzleOfCopy = false;

    // Called on the copy while muzzle and hitBox still hold the values copied from the template.
    // The handle is remapped in place, but the raw pointer version returns the new address, so its
    // result must be assigned. target is left out because it refers to an object outside the
    // copied hierarchy.
    void OnCloned(const engine::CloneMap& map) override {
        map.Remap(muzzle);
        hitBox = map.Remap(hitBox);
    }
    // Records the state at Awake time. Looking at muzzle after Instantiate has returned could not
    // show which of the two callbacks ran first.
    void Awake() override { awakeSawMuzzleOfCopy = muzzle && muzzle->IsChildOf(*Transform()); }
    void Update() override { ++updates; }
};

class HitBox : public engine::Component {
  public:
    float radius = 0.5f;
};

class InstantiateTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Journal().clear();
        player = engine::GameObject::Create("Player");
        // Created through the library, so it stays out of the running scene: it is not found by
        // scene searches and does not count as a root.
        templ = runtime.Templates().Create("Enemy");
        templ->SetTag("Enemy");
        templ->SetLayer(3);
        auto* enemy = templ->AddComponent<Enemy>();
        enemy->speed = 4;
        enemy->drops = {1, 2, 3};
        auto* gun = engine::GameObject::Create("Gun", templ->Transform());
        gun->Transform()->SetLocalPosition({0, 1, 0.5f});
        auto* muzzle = engine::GameObject::Create("Muzzle", gun->Transform());
        enemy->muzzle = muzzle->Transform();
        enemy->target = player;
        enemy->hitBox = gun->AddComponent<HitBox>();
        static_cast<HitBox*>(enemy->hitBox)->radius = 2;
        auto* hidden = engine::GameObject::Create("Hidden", templ->Transform());
        hidden->SetActive(false);
    }

    // Constructed before SetUp runs, because GameObject::Create needs a current runtime. The raw
    // pointers below refer to objects that live inside it.
    engine::Runtime runtime;
    engine::GameObject* player = nullptr;
    engine::GameObject* templ = nullptr;
};

TEST_F(InstantiateTest, TemplatesAreNeverAwokenOrUpdated) {
    EXPECT_TRUE(templ->IsTemplate());
    EXPECT_FALSE(templ->ActiveInHierarchy());
    runtime.Run(3, 0.02f);
    EXPECT_EQ(templ->GetComponent<Enemy>()->updates, 0);
    EXPECT_EQ(engine::FindObjectOfType<Enemy>(), nullptr);
    EXPECT_EQ(engine::GameObject::Find("Enemy"), nullptr);
}

TEST_F(InstantiateTest, CopiesHierarchyFieldsAndRemapsInnerHandles) {
    auto* copy = runtime.Templates().Instantiate("Enemy", {5, 0, 5},
                                                 glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->IsTemplate());
    EXPECT_TRUE(copy->ActiveInHierarchy());
    EXPECT_EQ(copy->Name(), "Enemy");
    EXPECT_EQ(copy->Tag(), "Enemy");
    EXPECT_EQ(copy->Layer(), 3);

    auto* enemy = copy->GetComponent<Enemy>();
    EXPECT_EQ(enemy->speed, 4);
    EXPECT_EQ(enemy->drops, (std::vector<int>{1, 2, 3}));
    // The player is not part of the template, so the copy must aim at the very same object.
    EXPECT_EQ(enemy->target, player);
    auto* muzzle = copy->Transform()->Find("Gun/Muzzle");
    ASSERT_NE(muzzle, nullptr);
    EXPECT_EQ(enemy->muzzle, muzzle);
    EXPECT_TRUE(enemy->awakeSawMuzzleOfCopy);  // OnCloned ran before Awake
    auto* hitBox = copy->Transform()->Find("Gun")->GetComponent<HitBox>();
    EXPECT_EQ(enemy->hitBox, hitBox);
    EXPECT_EQ(hitBox->radius, 2);

    // Pose: world position and rotation of the root; children keep their local pose.
    auto* gun = copy->Transform()->Find("Gun");
    // The quarter turn about y carries the gun's local z of 0.5 onto x, so x is 5 + 0.5 = 5.5,
    // while the local height of 1 is unaffected.
    EXPECT_NEAR(gun->Position().x, 5.5f, 1e-4f);
    EXPECT_NEAR(gun->Position().y, 1.0f, 1e-4f);
    EXPECT_FALSE(copy->Transform()->Find("Hidden")->GameObject()->ActiveSelf());

    // The copy is live; the template is untouched.
    runtime.Step(0.02f);
    EXPECT_EQ(enemy->updates, 1);
    EXPECT_EQ(templ->GetComponent<Enemy>()->updates, 0);
    EXPECT_EQ(templ->GetComponent<Enemy>()->muzzle->GameObject()->Name(), "Muzzle");
    EXPECT_TRUE(templ->GetComponent<Enemy>()->muzzle->IsChildOf(*templ->Transform()));
}

TEST_F(InstantiateTest, UnderAParentAndFromAComponent) {
    auto* holder = engine::GameObject::Create("Holder");
    holder->Transform()->SetPosition({0, 0, 10});
    auto* copy = engine::Instantiate(*templ, holder->Transform());
    EXPECT_EQ(copy->Transform()->Parent(), holder->Transform());
    // The template root was never moved, so its local position is the origin and the world z is
    // the holder's 10 + 0.
    EXPECT_NEAR(copy->Transform()->Position().z, 10, 1e-5f);  // template's local pose under the parent

    // Passing a component copies the object it sits on and returns the matching component of the
    // copy.
    Enemy* fromComponent = engine::Instantiate(*templ->GetComponent<Enemy>());
    ASSERT_NE(fromComponent, nullptr);
    EXPECT_NE(fromComponent, templ->GetComponent<Enemy>());
    EXPECT_FALSE(fromComponent->GameObject()->IsTemplate());

    // Copy of a live scene object, which keeps running as before.
    auto* again = engine::Instantiate(*copy);
    EXPECT_EQ(again->GetComponent<Enemy>()->muzzle->GameObject()->Name(), "Muzzle");
    // The source here is itself a copy, so its muzzle must be remapped once more, to the one below
    // the newest object.
    EXPECT_TRUE(again->GetComponent<Enemy>()->muzzle->IsChildOf(*again->Transform()));
}

TEST_F(InstantiateTest, InactiveInstantiatedCopyWaitsForActivation) {
    // The copy takes over the template's own active flag. Adding the recorder writes nothing
    // either, since components on a template are not awoken.
    templ->SetActive(false);
    templ->AddComponent<enginetest::Recorder>("rec");
    auto* copy = engine::Instantiate(*templ);
    EXPECT_FALSE(copy->ActiveSelf());
    EXPECT_TRUE(Journal().empty());
    copy->SetActive(true);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"rec.Awake", "rec.OnEnable"}));
}

TEST_F(InstantiateTest, LibraryNamesAndRemoval) {
    EXPECT_EQ(runtime.Templates().Create("Enemy"), nullptr);  // name taken
    EXPECT_TRUE(runtime.Templates().Has("Enemy"));
    EXPECT_EQ(runtime.Templates().Instantiate("Nope"), nullptr);
    auto* copy = runtime.Templates().Instantiate("Enemy");
    engine::Destroy(templ);  // refused: templates leave through the library
    EXPECT_TRUE(runtime.Templates().Has("Enemy"));
    EXPECT_TRUE(runtime.Templates().Remove("Enemy"));
    EXPECT_FALSE(runtime.Templates().Has("Enemy"));
    runtime.Step(0.02f);
    EXPECT_EQ(copy->GetComponent<Enemy>()->updates, 1);  // copies live on
}

// Each copy is held by a weak handle, so the test can still ask about it after the end of the
// frame has destroyed it.
TEST_F(InstantiateTest, ManyCopiesDestroyedLeaveNothingBehind) {
    std::vector<engine::Ref<engine::GameObject>> copies;
    for (int i = 0; i < 50; ++i)
        copies.emplace_back(engine::Instantiate(*templ, {float(i), 0, 0}, glm::quat(1, 0, 0, 0)));
    runtime.Step(0.02f);
    EXPECT_EQ(engine::FindObjectsOfType<Enemy>().size(), 50u);
    for (auto& c : copies) engine::Destroy(c.get());
    runtime.Step(0.02f);
    for (auto& c : copies) EXPECT_FALSE(c);
    EXPECT_EQ(runtime.GetScene().RootCount(), 1u);  // the player
    EXPECT_EQ(runtime.GetScene().DispatchCount(engine::kPhaseUpdate), 0u);
}

}  // namespace
