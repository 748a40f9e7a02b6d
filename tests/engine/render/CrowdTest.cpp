/*
 * Tests the baked crowd data and the renderer that plays it, without opening a window. A small
 * bake built in memory goes through the file format and back, then through damaged variants that
 * must be refused. The enemy file found through Assets is checked for the bones and meshes it must
 * name. The renderer tests load the same small bake and drive instances through handles: Update
 * advances clocks and fades, and Prepare takes a camera, returns how many instances are to be
 * drawn and settles what Visible reports.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/assets/Assets.h"
#include "engine/render/Camera.h"
#include "engine/render/CrowdBake.h"
#include "engine/render/CrowdRenderer.h"
#include "engine/render/MeshBuilder.h"

namespace {

// A two-bone bake: a root and a hand, one looping and one one-shot clip.
engine::CrowdBake SmallBake() {
    // Both clips share one table of matrix rows: Walk takes rows 0 to 3 and Attack starts at row 4
    // with 2 frames, six rows in all. Changing a frame count means changing the later firstRow and
    // the loop bound too.
    engine::CrowdBake bake;
    bake.bones = {{"Root", -1, glm::mat4(1.f)}, {"Bip001 R Hand", 0, glm::mat4(1.f)}};
    bake.clips = {{"Walk", 4, 10.f, true, 0}, {"Attack", 2, 10.f, false, 4}};
    // Each row and bone gets its own translation (row, bone, 0), so a mixed-up index shows: row 5,
    // bone 1 must read back as (5, 1, 0).
    for (int row = 0; row < 6; ++row)
        for (int b = 0; b < 2; ++b)
            bake.SetBoneMatrix(row, b, glm::translate(glm::mat4(1.f), glm::vec3(float(row), float(b), 0)));
    engine::MeshBuilder body;
    body.SetBone(0).Box({1, 2, 1});
    bake.meshes.push_back({"Body", false, -1, body.Take()});
    bake.meshes.push_back({"Sword", true, 1, engine::MeshBuilder::MakeBox({0.1f, 0.1f, 1})});
    return bake;
}

// Only builds the path; Write creates the file and the test removes it.
std::filesystem::path TempFile(const char* name) {
    return std::filesystem::temp_directory_path() / name;
}

TEST(CrowdBakeTest, RoundTripKeepsEverything) {
    engine::CrowdBake bake = SmallBake();
    auto path = TempFile("globbit_roundtrip.bake");
    ASSERT_TRUE(engine::CrowdBakeFile::Write(path.string(), bake));
    engine::CrowdBake back;
    std::string error;
    ASSERT_TRUE(engine::CrowdBakeFile::Read(path.string(), back, &error)) << error;
    ASSERT_EQ(back.bones.size(), 2u);
    EXPECT_EQ(back.bones[1].name, "Bip001 R Hand");
    EXPECT_EQ(back.bones[1].parent, 0);
    ASSERT_EQ(back.clips.size(), 2u);
    EXPECT_EQ(back.clips[1].name, "Attack");
    EXPECT_FALSE(back.clips[1].loops);
    EXPECT_EQ(back.clips[1].firstRow, 4);
    EXPECT_EQ(back.RowCount(), 6);
    EXPECT_EQ(back.BoneMatrix(5, 1), bake.BoneMatrix(5, 1));
    EXPECT_EQ(back.BoneMatrix(5, 1)[3], glm::vec4(5, 1, 0, 1));
    ASSERT_EQ(back.meshes.size(), 2u);
    EXPECT_TRUE(back.meshes[1].attachment);
    EXPECT_EQ(back.meshes[1].preferredBone, 1);
    EXPECT_EQ(back.meshes[0].data.indices, bake.meshes[0].data.indices);
    EXPECT_EQ(back.meshes[0].data.vertices.size(), bake.meshes[0].data.vertices.size());
    // Vertices are sampled by count and one position, while the indices above are compared in
    // full.
    EXPECT_EQ(back.meshes[0].data.vertices[3].position, bake.meshes[0].data.vertices[3].position);
    std::filesystem::remove(path);
}

TEST(CrowdBakeTest, DamagedFilesAreRefused) {
    std::vector<unsigned char> good = engine::CrowdBakeFile::Serialise(SmallBake());
    engine::CrowdBake out;
    // A marker bone that a successful parse would replace; it must still be there after every
    // failure below.
    out.bones.push_back({"Untouched", -1, glm::mat4(1.f)});
    std::string error;

    std::vector<unsigned char> flipped = good;
    // Flips a single bit and keeps the length, so the checksum is what catches it.
    flipped[flipped.size() / 2] ^= 0x40;
    EXPECT_FALSE(engine::CrowdBakeFile::Parse(flipped, out, &error));
    EXPECT_EQ(error, "checksum mismatch");

    std::vector<unsigned char> truncated(good.begin(), good.begin() + long(good.size() / 3));
    EXPECT_FALSE(engine::CrowdBakeFile::Parse(truncated, out, &error));

    // A well-formed file whose index points outside its mesh.
    engine::CrowdBake bad = SmallBake();
    // The bad index goes in before Serialise, so the checksum matches the damaged data and parsing
    // gets as far as the index check.
    bad.meshes[0].data.indices[0] = 100000;
    EXPECT_FALSE(engine::CrowdBakeFile::Parse(engine::CrowdBakeFile::Serialise(bad), out, &error));
    EXPECT_EQ(error, "index outside the mesh");

    EXPECT_FALSE(engine::CrowdBakeFile::Read("/nonexistent/enemies.bake", out, &error));
    ASSERT_EQ(out.bones.size(), 1u);  // failures leave the output alone
    EXPECT_EQ(out.bones[0].name, "Untouched");
}

// The file the build bakes for the enemies: the rig, the clips and the meshes the game names.
TEST(CrowdBakeTest, GeneratedEnemyFileHasTheGamesRig) {
    std::string path = engine::Assets::Resolve("Crowd/enemies.bake");
    ASSERT_FALSE(path.empty());
    engine::CrowdBake bake;
    std::string error;
    ASSERT_TRUE(engine::CrowdBakeFile::Read(path, bake, &error)) << error;
    EXPECT_GE(bake.BoneIndex("Bip001 R Hand"), 0);
    EXPECT_GE(bake.BoneIndex("Bip001 L Hand"), 0);
    ASSERT_GE(bake.clips.size(), 2u);
    EXPECT_TRUE(bake.clips[0].loops);
    for (const char* mesh : {"Normal", "Lancer", "Axeman", "Saber", "Shielder", "Caster"}) {
        int i = bake.MeshIndex(mesh);
        // Must stop here on a negative index, since the cast to size_t below would turn it into a
        // huge subscript.
        ASSERT_GE(i, 0) << mesh;
        EXPECT_FALSE(bake.meshes[size_t(i)].attachment);
    }
    for (const char* held : {"Sword", "Shield", "Spear", "Axe", "Staff", "Club"}) {
        int i = bake.MeshIndex(held);
        ASSERT_GE(i, 0) << held;
        EXPECT_TRUE(bake.meshes[size_t(i)].attachment);
    }
    // The walk moves the legs: the left calf's place differs across the clip.
    int calf = bake.BoneIndex("Bip001 L Calf");
    ASSERT_GE(calf, 0);
    const engine::CrowdClip& walk = bake.clips[0];
    // Column 3 of a glm matrix is its translation, so this compares the calf's offset in the first
    // frame with the one a quarter of the way through the clip.
    glm::vec3 a(bake.BoneMatrix(walk.firstRow, calf)[3]);
    glm::vec3 b(bake.BoneMatrix(walk.firstRow + walk.frameCount / 4, calf)[3]);
    EXPECT_GT(glm::length(a - b), 0.05f);
}

class CrowdRendererTest : public ::testing::Test {
  protected:
    // Runs before each test on a fresh renderer, so instance counts start at zero and clip 0 is
    // Walk, clip 1 Attack.
    void SetUp() override { ASSERT_TRUE(crowd.LoadBake(SmallBake())); }
    engine::CrowdRenderer crowd;
};

TEST_F(CrowdRendererTest, HandlesGoStaleWhenTheirSlotIsReused) {
    engine::CrowdInstanceId a = crowd.Create("Body");
    ASSERT_TRUE(a);
    crowd.Destroy(a);
    // The new instance may take the freed slot, yet the old handle must not come to mean it.
    engine::CrowdInstanceId b = crowd.Create("Body");
    EXPECT_TRUE(crowd.Alive(b));
    EXPECT_FALSE(crowd.Alive(a));
    crowd.SetSpeed(a, 5.f);  // a stale handle changes nothing
    EXPECT_FLOAT_EQ(crowd.Speed(b), 1.f);
    EXPECT_FALSE(crowd.Create("NoSuchMesh"));
    EXPECT_EQ(crowd.InstanceCount(), 1u);
}

TEST_F(CrowdRendererTest, ClocksSpeedAndCrossFade) {
    engine::CrowdInstanceId e = crowd.Create("Body");
    crowd.Play(e, 0);
    crowd.SetSpeed(e, 0.8f);
    crowd.Update(0.5f);
    EXPECT_NEAR(crowd.ClipTime(e), 0.4f, 1e-5f);
    // FadeWeight is the share left to the old clip: it starts at 1 and falls to 0 over the fade,
    // while CurrentClip names the new clip at once.
    crowd.CrossFade(e, 1, 0.5f);
    EXPECT_EQ(crowd.CurrentClip(e), 1);
    EXPECT_FLOAT_EQ(crowd.FadeWeight(e), 1.f);
    crowd.Update(0.25f);
    // 0.25 s of a 0.5 s fade leaves 0.5. The instance's speed of 0.8 does not slow the fade, or
    // this would be 0.6.
    EXPECT_NEAR(crowd.FadeWeight(e), 0.5f, 1e-5f);
    crowd.Update(0.3f);
    // 0.55 s have now passed, beyond the fade's length, so the weight stops at 0 and does not go
    // negative.
    EXPECT_FLOAT_EQ(crowd.FadeWeight(e), 0.f);
    crowd.CrossFade(e, 1, 0.5f);  // already on that clip: no new fade
    EXPECT_FLOAT_EQ(crowd.FadeWeight(e), 0.f);
    crowd.Play(e, 7);  // unknown clip ignored
    EXPECT_EQ(crowd.CurrentClip(e), 1);
}

TEST_F(CrowdRendererTest, AttachmentsFollowTheirCarrierAndComeOffWithIt) {
    engine::CrowdInstanceId body = crowd.Create("Body");
    engine::CrowdInstanceId sword = crowd.Create("Sword");
    EXPECT_FALSE(crowd.Attach(sword, body, "Bip001 Tail"));
    ASSERT_TRUE(crowd.Attach(sword, body, "Bip001 R Hand"));
    EXPECT_EQ(crowd.Parent(sword), body);
    // The sword already hangs from the body, so the reverse link would make each the other's
    // parent.
    EXPECT_FALSE(crowd.Attach(body, sword, "Root"));  // no loops

    engine::Camera camera;
    camera.SetPosition({0, 5, -10});
    camera.LookAt({0, 0, 0});
    crowd.SetPose(body, {0, 0, 0}, 0, 1);
    // The sword is never given a pose of its own; it counts as the second drawn instance through
    // its carrier.
    EXPECT_EQ(crowd.Prepare(camera), 2u);
    EXPECT_TRUE(crowd.Visible(sword));
    crowd.SetPose(body, {0, 0, -100}, 0, 1);  // behind the camera
    EXPECT_EQ(crowd.Prepare(camera), 0u);
    EXPECT_FALSE(crowd.Visible(body));
    EXPECT_FALSE(crowd.Visible(sword));
    // Back in view first, so the zero count below can come only from the inactive flag.
    crowd.SetPose(body, {0, 0, 0}, 0, 1);
    crowd.SetActive(body, false);  // pooled: not drawn
    EXPECT_EQ(crowd.Prepare(camera), 0u);

    // Destroying the carrier clears the link but does not destroy what it carried; the sword needs
    // its own Destroy.
    crowd.Destroy(body);
    EXPECT_FALSE(crowd.Parent(sword));
    EXPECT_TRUE(crowd.Alive(sword));
}

TEST_F(CrowdRendererTest, NewInstancesCountAsVisibleUntilDrawn) {
    // No Prepare runs in this test, so Visible gives its initial answer.
    engine::CrowdInstanceId e = crowd.Create("Body");
    EXPECT_TRUE(crowd.Visible(e));  // headless runs never report enemies as hidden
}

}  // namespace
