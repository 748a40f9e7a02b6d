/*
 * Checks the transform hierarchy: converting between local and world space, changing parents,
 * aiming, child lookup and order, and the scene searches by path and tag. Most poses use quarter
 * or half turns about y, so the expected vectors can be worked out by hand. Vectors are compared
 * within a tolerance because rotations leave small rounding errors.
 */
#include <gtest/gtest.h>

#include <glm/gtx/quaternion.hpp>

#include "engine/core/Engine.h"

namespace {

void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class TransformTest : public ::testing::Test {
  protected:
    // Must exist before a test creates objects, since they are placed in the current runtime's
    // scene.
    engine::Runtime runtime;
};

TEST_F(TransformTest, ChildPoseFollowsParentRotationScaleAndPosition) {
    auto* parent = engine::GameObject::Create("p")->Transform();
    parent->SetPosition({10, 0, 0});
    parent->SetEulerAngles({0, 90, 0});  // +z turns onto +x
    parent->SetLocalScale(glm::vec3(2));
    auto* child = engine::GameObject::Create("c", parent)->Transform();
    child->SetLocalPosition({0, 0, 1});

    ExpectNear(parent->Forward(), {1, 0, 0});
    ExpectNear(parent->Right(), {0, 0, -1});
    // Scale comes first, then rotation, then translation: (0, 0, 1) doubles to (0, 0, 2), turns
    // onto (2, 0, 0) and moves by (10, 0, 0) to (12, 0, 0).
    ExpectNear(child->Position(), {12, 0, 0});
    ExpectNear(child->LossyScale(), glm::vec3(2));
    ExpectNear(parent->InverseTransformPoint(child->Position()), {0, 0, 1});
    ExpectNear(parent->TransformPoint(parent->InverseTransformPoint({3, 4, 5})), {3, 4, 5});

    child->SetPosition({10, 0, -4});
    // The reverse path: (10, 0, -4) less the parent's position is (0, 0, -4), turning back gives
    // (4, 0, 0), and halving gives (2, 0, 0).
    ExpectNear(child->LocalPosition(), {2, 0, 0});
    // The w of 1 makes the matrix apply its translation, which a direction with w 0 would not
    // receive.
    const glm::vec4 viaMatrix = child->LocalToWorldMatrix() * glm::vec4(0, 0, 0, 1);
    ExpectNear(glm::vec3(viaMatrix), child->Position());
}

TEST_F(TransformTest, SetParentKeepsWorldPoseOrLocalPose) {
    auto* parent = engine::GameObject::Create("p")->Transform();
    parent->SetPosition({5, 0, 5});
    parent->SetEulerAngles({0, 180, 0});
    auto* object = engine::GameObject::Create("o")->Transform();
    object->SetPosition({1, 2, 3});

    object->SetParent(parent, true);
    ExpectNear(object->Position(), {1, 2, 3});
    ExpectNear(object->Forward(), {0, 0, 1});
    EXPECT_EQ(object->Parent(), parent);
    EXPECT_EQ(runtime.GetScene().RootCount(), 1u);

    // With false the local pose is kept, so the local position (4, 2, 2) becomes the world
    // position once the parent is gone.
    object->SetParent(nullptr, false);
    ExpectNear(object->Position(), object->LocalPosition());
    EXPECT_EQ(runtime.GetScene().RootCount(), 2u);

    object->SetParent(parent, false);
    // The offset from the parent is (-4, 2, -2), and the half turn flips x and z to give (4, 2,
    // 2). Under the same parent this leads back to (1, 2, 3).
    ExpectNear(object->LocalPosition(), {4, 2, 2});  // local stays, world moves
    ExpectNear(object->Position(), {1, 2, 3});
    // A parent inside the own hierarchy is refused.
    parent->SetParent(object);
    // Accepting it would make a cycle, with each of the two being the other's parent.
    EXPECT_EQ(parent->Parent(), nullptr);
}

TEST_F(TransformTest, LookAtAndSetForward) {
    auto* t = engine::GameObject::Create("o")->Transform();
    t->SetPosition({1, 0, 1});
    t->LookAt(glm::vec3(4, 0, 5));
    ExpectNear(t->Forward(), glm::normalize(glm::vec3(3, 0, 4)));
    ExpectNear(t->Up(), {0, 1, 0});
    // The direction is parallel to world up here, so up alone cannot settle the roll.
    t->LookAt(glm::vec3(1, 5, 1));  // straight up: still a valid rotation
    ExpectNear(t->Forward(), {0, 1, 0});
    t->SetForward({-1, 0, 0});
    ExpectNear(t->Forward(), {-1, 0, 0});
    // Yaw 90 faces +x, so -x is 270; the angle is reported as positive rather than as -90.
    EXPECT_NEAR(t->EulerAngles().y, 270.0f, 1e-3f);
}

TEST_F(TransformTest, FindChildrenAndSiblingOrder) {
    auto* root = engine::GameObject::Create("root")->Transform();
    auto* a = engine::GameObject::Create("a", root)->Transform();
    auto* b = engine::GameObject::Create("b", root)->Transform();
    auto* deep = engine::GameObject::Create("deep", a)->Transform();
    deep->GameObject()->SetActive(false);

    EXPECT_EQ(root->Find("a/deep"), deep);  // finds inactive children too
    EXPECT_EQ(root->Find("b"), b);
    EXPECT_EQ(root->Find("a/missing"), nullptr);
    EXPECT_EQ(engine::GameObject::Find("root/a/deep"), nullptr);  // scene search: active only
    EXPECT_EQ(engine::GameObject::Find("b"), b->GameObject());
    EXPECT_TRUE(deep->IsChildOf(*root));

    EXPECT_EQ(root->ChildCount(), 2u);
    EXPECT_EQ(b->GetSiblingIndex(), 1u);
    // The order goes from a, b to b, a, and moving a to index 0 restores a, b.
    b->SetAsFirstSibling();
    EXPECT_EQ(root->GetChild(0), b);
    EXPECT_EQ(a->GetSiblingIndex(), 1u);
    a->SetSiblingIndex(0);
    EXPECT_EQ(root->GetChild(0), a);
    EXPECT_EQ(root->GetChild(5), nullptr);
}

TEST_F(TransformTest, TagsLayersAndFinds) {
    auto* a = engine::GameObject::Create("a");
    auto* b = engine::GameObject::Create("b");
    a->SetTag("Enemy");
    b->SetTag("Enemy");
    a->SetLayer(8);
    a->SetLayer(40);  // out of range: refused
    EXPECT_EQ(a->Layer(), 8);
    EXPECT_TRUE(a->CompareTag("Enemy"));
    // Both objects carry the tag, and the one created first is returned.
    EXPECT_EQ(engine::GameObject::FindWithTag("Enemy"), a);
    a->SetActive(false);
    EXPECT_EQ(engine::GameObject::FindGameObjectsWithTag("Enemy"), std::vector<engine::GameObject*>{b});
    EXPECT_EQ(engine::GameObject::FindWithTag("Player"), nullptr);
}

}  // namespace
