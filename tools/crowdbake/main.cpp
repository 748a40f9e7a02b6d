// crowdbake: the enemies' crowd-animation file. Builds a small humanoid rig, animates a walk
// (clip 0) and an attack (clip 1) procedurally, samples both into bone matrices per frame, and
// stores them with the six enemy bodies and their hand-held weapons and shield.
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/CrowdBake.h"
#include "engine/render/MeshBuilder.h"

using engine::CrowdBake;
using engine::MeshBuilder;

namespace {

// Fills one CrowdBake in memory and writes it out in a single step at the end. main sets the
// order: bones first, then one row of bone matrices per animation frame, then the meshes. Walk and
// Attack turn a phase from 0 up to 1 into a Pose, and BakePose chains that pose down the rig into
// one row. The body and weapon functions know nothing of the animation; they place shapes in bone
// space, so the Bone numbering is what ties the two halves together.
constexpr float kPi = 3.14159265f;

// These values index kRig, Pose::euler, the baked matrices and the bone given to each body part,
// so they must change together. A parent has to come before its children, because BakePose and
// main read the parent's result while counting up from 0.
enum Bone {
    Pelvis,
    Spine,
    Head,
    LUpperArm,
    LHand,
    RUpperArm,
    RHand,
    LThigh,
    LCalf,
    RThigh,
    RCalf,
    BoneCount
};

struct RigBone {
    const char* name;
    int parent;
    glm::vec3 offset;  // from the parent, in the parent's space, at rest
};

// The world is left-handed: facing +z with y up, the character's right is +x.
const RigBone kRig[BoneCount] = {
    {"Bip001 Pelvis", -1, {0, 0.95f, 0}},         {"Bip001 Spine", Pelvis, {0, 0.12f, 0}},
    {"Bip001 Head", Spine, {0, 0.5f, 0}},         {"Bip001 L UpperArm", Spine, {-0.3f, 0.42f, 0}},
    {"Bip001 L Hand", LUpperArm, {0, -0.52f, 0}}, {"Bip001 R UpperArm", Spine, {0.3f, 0.42f, 0}},
    {"Bip001 R Hand", RUpperArm, {0, -0.52f, 0}}, {"Bip001 L Thigh", Pelvis, {-0.13f, -0.05f, 0}},
    {"Bip001 L Calf", LThigh, {0, -0.44f, 0}},    {"Bip001 R Thigh", Pelvis, {0.13f, -0.05f, 0}},
    {"Bip001 R Calf", RThigh, {0, -0.44f, 0}},
};

// Local rotations (Euler angles in degrees about x, y, z) and a root lift for one pose.
struct Pose {
    // The empty braces zero all angles, so a pose function sets just the joints it moves.
    glm::vec3 euler[BoneCount]{};
    // BakePose adds this to the pelvis alone; the other bones inherit it through their parents.
    float lift = 0;
};

// glm composes the three angles so that x is applied first, then y, then z: an arm is swung
// forward before its z angle tilts it sideways.
glm::quat Euler(glm::vec3 degrees) {
    return glm::quat(glm::radians(degrees));
}

// A rotation about x by a negative angle swings a hanging limb forward (+z).
Pose Walk(float t) {
    Pose p;
    float s = std::sin(2 * kPi * t), c = std::cos(2 * kPi * t);
    // At t = 0.25, s is 1: the left thigh is 32 degrees forward and the right one 32 back, while
    // the arms below take the opposite signs. Sine and cosine repeat at t = 1, so the last frame
    // runs on into the first.
    p.euler[LThigh].x = -32 * s;
    p.euler[RThigh].x = 32 * s;
    // The clamp at 0 keeps a knee from bending forwards, and the opposite signs of c mean that one
    // knee is straight while the other bends.
    p.euler[LCalf].x = 38 * std::max(0.f, -c);
    p.euler[RCalf].x = 38 * std::max(0.f, c);
    p.euler[LUpperArm].x = 28 * s;
    p.euler[RUpperArm].x = -28 * s;
    // Opposite z signs tilt both arms outwards, away from the torso.
    p.euler[LUpperArm].z = -8;
    p.euler[RUpperArm].z = 8;
    p.euler[Spine].y = 6 * s;
    p.euler[Spine].x = 6;
    p.euler[Head].x = -3 * std::cos(4 * kPi * t);
    // Highest at t = 0 and 0.5, when the thighs pass each other, and 0 at t = 0.25 and 0.75, when
    // the stride is widest: two bobs per cycle.
    p.lift = 0.04f * std::abs(std::cos(2 * kPi * t));
    return p;
}

// Wind up over the head, strike down and forward, recover; the left arm holds its guard.
Pose Attack(float t) {
    Pose p;
    // The arm's x angle: 0 hangs down, -90 points ahead and -180 points straight up. The three
    // phases meet at -160 (t = 0.45) and -10 (t = 0.65), and the end value of -40 equals the
    // start, so the clip can repeat without a jump.
    float swing;
    if (t < 0.45f) {
        float k = t / 0.45f;
        // Squaring k makes the raise start slowly: halfway through, at k = 0.5, the arm has gone
        // from -40 to -70, a quarter of the way to -160.
        swing = -40 - 120 * k * k;  // raise
    } else if (t < 0.65f) {
        float k = (t - 0.45f) / 0.2f;
        swing = -160 + 150 * k;  // strike
    } else {
        float k = (t - 0.65f) / 0.35f;
        swing = -10 - 30 * k;  // recover towards the guard
    }
    p.euler[RUpperArm].x = swing;
    p.euler[RUpperArm].z = 10;
    p.euler[LUpperArm].x = -65;
    p.euler[LUpperArm].z = -20;
    // Leans back to -8 degrees during the raise, forward to 18 by the end of the strike, and
    // returns to 0. The time limits match those of swing, so arm and torso change direction
    // together.
    float lean = t < 0.45f ? -8 * (t / 0.45f)
                           : (t < 0.65f ? -8 + 26 * ((t - 0.45f) / 0.2f) : 18 * (1 - (t - 0.65f) / 0.35f));
    p.euler[Spine].x = lean;
    // Twists to -15 degrees at t = 0.55, within the strike, then the two later terms add up to 15
    // and bring it back to 0 at t = 1.
    p.euler[Spine].y =
        t < 0.55f ? -15 * (t / 0.55f) : -15 + 30 * ((t - 0.55f) / 0.45f) - 15 * ((t - 0.55f) / 0.45f);
    p.euler[LThigh].x = -20;
    p.euler[RThigh].x = 15;
    p.euler[LCalf].x = 15;
    p.euler[RCalf].x = 10;
    p.lift = -0.03f;
    return p;
}

// Writes one pose as bone-to-model matrices. No inverse bind matrix is multiplied in, which suits
// mesh parts that are already placed in their bone's local space.
void BakePose(CrowdBake& bake, int row, const Pose& pose) {
    glm::mat4 world[BoneCount];
    for (int b = 0; b < BoneCount; ++b) {
        glm::vec3 offset = kRig[b].offset;
        if (b == Pelvis) offset.y += pose.lift;
        glm::mat4 local = glm::translate(glm::mat4(1.f), offset) * glm::mat4_cast(Euler(pose.euler[b]));
        // The parent's matrix is on the left, so a bone's offset and rotation are taken in the
        // parent's turned frame: leaning the spine carries head, arms and hands along.
        world[b] = kRig[b].parent < 0 ? local : world[kRig[b].parent] * local;
        bake.SetBoneMatrix(row, b, world[b]);
    }
}

// ---- bodies -----------------------------------------------------------------------------------

struct Look {
    glm::vec4 skin, cloth, trim;
    float width = 1, height = 1, headSize = 1;
};

// Takes 0xRRGGBB and returns an opaque colour: 0x7cb342 gives 124, 179 and 66 over 255, about
// 0.49, 0.70 and 0.26.
glm::vec4 Rgb(int hex) {
    return {((hex >> 16) & 255) / 255.f, ((hex >> 8) & 255) / 255.f, (hex & 255) / 255.f, 1};
}

// Sets the bone, colour and placement for the shape call that follows, so it goes before the
// shape. The default quaternion is the identity, as glm takes w first.
void Part(MeshBuilder& b, int bone, glm::vec3 centre, glm::vec4 colour,
          glm::quat rot = glm::quat(1, 0, 0, 0)) {
    b.SetBone(uint32_t(bone)).SetColour(colour).SetTransform(centre, rot);
}

// The shared humanoid: every part sits in its bone's local space.
void Humanoid(MeshBuilder& b, const Look& look) {
    // Width thickens torso and limbs and height stretches the torso, but neither moves a joint:
    // all bodies share the offsets in kRig and the same baked rows.
    const float w = look.width, h = look.height;
    Part(b, Pelvis, {0, -0.02f, 0}, look.cloth);
    b.Box({0.42f * w, 0.2f, 0.26f * w});
    Part(b, Spine, {0, 0.22f * h, 0}, look.cloth);
    b.Box({0.48f * w, 0.46f * h, 0.3f * w});
    Part(b, Spine, {0, 0.44f * h, 0}, look.trim);
    b.Box({0.52f * w, 0.08f, 0.32f * w});
    Part(b, Head, {0, 0.18f * look.headSize, 0}, look.skin);
    b.Sphere(0.19f * look.headSize, 7, 10);
    // Eyes, so a crowd reads as facing the hero.
    for (float side : {-1.f, 1.f}) {
        // All three offsets grow with the head so that the eyes stay at its surface: at size 1
        // they lie about 0.186 from the head's centre, whose radius is 0.19.
        Part(b, Head, {side * 0.07f * look.headSize, 0.21f * look.headSize, 0.17f * look.headSize},
             Rgb(0x1a1a1a));
        b.Box({0.05f, 0.06f, 0.03f});
    }
    for (int side = 0; side < 2; ++side) {
        int arm = side == 0 ? LUpperArm : RUpperArm, hand = side == 0 ? LHand : RHand;
        Part(b, arm, {0, -0.24f, 0}, look.cloth);
        b.Box({0.13f * w, 0.5f, 0.13f * w});
        Part(b, hand, {0, -0.05f, 0}, look.skin);
        b.Box({0.12f, 0.12f, 0.12f});
        int thigh = side == 0 ? LThigh : RThigh, calf = side == 0 ? LCalf : RCalf;
        Part(b, thigh, {0, -0.21f, 0}, look.trim);
        b.Box({0.16f * w, 0.44f, 0.16f * w});
        Part(b, calf, {0, -0.22f, 0}, look.cloth);
        b.Box({0.14f * w, 0.44f, 0.14f * w});
        // The foot is pushed towards +z so that it points ahead. At rest its centre is at 0.95 -
        // 0.05 - 0.44 - 0.45 = 0.01, close to ground level.
        Part(b, calf, {0, -0.45f, 0.05f}, Rgb(0x3e2723));
        b.Box({0.16f * w, 0.08f, 0.26f});
    }
}

engine::MeshData Normal() {  // a green goblin with big ears
    MeshBuilder b;
    Look look{Rgb(0x7cb342), Rgb(0x6d4c41), Rgb(0x8d6e63), 1.0f, 0.9f, 1.15f};
    Humanoid(b, look);
    for (float side : {-1.f, 1.f}) {
        // The sign of side mirrors both position and tilt, raising the outer end of each ear. The
        // offset 0.22 fits the head radius of 0.19 * 1.15, so a new headSize needs a new offset.
        Part(b, Head, {side * 0.22f, 0.22f, 0}, look.skin, Euler({0, 0, side * 30}));
        b.Box({0.16f, 0.06f, 0.04f});
    }
    return b.Take();
}

engine::MeshData Lancer() {  // tall, blue armour, pointed helmet
    MeshBuilder b;
    Look look{Rgb(0xffcc80), Rgb(0x1e88e5), Rgb(0x90caf9), 0.9f, 1.15f, 1.0f};
    Humanoid(b, look);
    Part(b, Head, {0, 0.42f, 0}, Rgb(0xb0bec5));
    // A second radius of 0 closes the upper end to a point.
    b.Cylinder(0.2f, 0.0f, 0.3f, 10);
    return b.Take();
}

engine::MeshData Axeman() {  // bulky, red, horned helmet
    MeshBuilder b;
    Look look{Rgb(0xd7a57a), Rgb(0xc62828), Rgb(0x5d4037), 1.3f, 1.0f, 1.05f};
    Humanoid(b, look);
    Part(b, Head, {0, 0.28f, 0}, Rgb(0x9e9e9e));
    b.Ellipsoid({0.21f, 0.12f, 0.21f}, 5, 10);
    for (float side : {-1.f, 1.f}) {
        // The negated sign leans both horns outwards, since a positive turn about z tips +y
        // towards -x.
        Part(b, Head, {side * 0.22f, 0.36f, 0}, Rgb(0xfff3e0), Euler({0, 0, -side * 50}));
        b.Cylinder(0.05f, 0.0f, 0.22f, 6);
    }
    return b.Take();
}

engine::MeshData Saber() {  // slim, purple hood and sash
    MeshBuilder b;
    Look look{Rgb(0xffe0b2), Rgb(0x6a1b9a), Rgb(0xffd54f), 0.85f, 1.05f, 0.95f};
    Humanoid(b, look);
    Part(b, Head, {0, 0.24f, -0.03f}, look.cloth);
    b.Ellipsoid({0.2f, 0.2f, 0.21f}, 6, 10);
    // Turning by 20 degrees about x moves the lower end backwards, so the cloth hangs clear of the
    // neck.
    Part(b, Head, {0, 0.1f, -0.22f}, look.cloth, Euler({20, 0, 0}));
    b.Box({0.1f, 0.25f, 0.06f});
    return b.Take();
}

engine::MeshData Shielder() {  // squat, wide, steel with a flat helm
    MeshBuilder b;
    Look look{Rgb(0xbcaaa4), Rgb(0x607d8b), Rgb(0xcfd8dc), 1.35f, 0.85f, 1.0f};
    Humanoid(b, look);
    Part(b, Head, {0, 0.26f, 0}, Rgb(0x78909c));
    b.Box({0.42f, 0.2f, 0.42f});
    for (float side : {-1.f, 1.f}) {
        // Bound to the spine at the height of the arm joints, so the shoulder pieces stay put
        // while the arms swing.
        Part(b, Spine, {side * 0.34f, 0.42f, 0}, look.trim);
        b.Sphere(0.13f, 5, 8);
    }
    return b.Take();
}

engine::MeshData Caster() {  // teal robe and a tall hat
    MeshBuilder b;
    Look look{Rgb(0xc5e1a5), Rgb(0x00897b), Rgb(0xffca28), 0.95f, 1.0f, 1.0f};
    Humanoid(b, look);
    // The robe follows the pelvis rigidly; the thighs swing inside it.
    Part(b, Pelvis, {0, -0.3f, 0}, look.cloth);
    b.Cylinder(0.38f, 0.24f, 0.55f, 12);
    Part(b, Head, {0, 0.32f, 0}, Rgb(0x004d40));
    b.Cylinder(0.3f, 0.3f, 0.03f, 12);
    Part(b, Head, {0, 0.55f, -0.04f}, Rgb(0x004d40), Euler({-12, 0, 0}));
    b.Cylinder(0.18f, 0.0f, 0.45f, 10);
    return b.Take();
}

// ---- attachments: in the hand bone's local space, gripped at the origin --------------------

engine::MeshData Sword() {
    MeshBuilder b;
    // The blade runs along the hand's +z. With a hanging arm it points ahead, at -90 degrees it
    // points up, and near -160 it points back over the shoulder.
    b.SetTransform({0, -0.06f, 0.1f}).SetColour(Rgb(0x5d4037)).Box({0.05f, 0.05f, 0.2f});
    b.SetTransform({0, -0.06f, 0.22f}).SetColour(Rgb(0xffc107)).Box({0.22f, 0.05f, 0.05f});
    b.SetTransform({0, -0.06f, 0.6f}).SetColour(Rgb(0xeceff1)).Box({0.08f, 0.02f, 0.72f});
    return b.Take();
}

engine::MeshData Spear() {
    MeshBuilder b;
    // A quarter turn about x lays the cylinder's +y axis along +z, so the second radius is the far
    // end: 0 for the spear's tip, 0.09 for the club's head.
    glm::quat alongZ = Euler({90, 0, 0});
    b.SetTransform(glm::vec3(0, -0.06f, 0.35f), alongZ)
        .SetColour(Rgb(0x8d6e63))
        .Cylinder(0.025f, 0.025f, 1.6f, 6);
    b.SetTransform(glm::vec3(0, -0.06f, 1.25f), alongZ)
        .SetColour(Rgb(0xcfd8dc))
        .Cylinder(0.06f, 0.0f, 0.22f, 6);
    return b.Take();
}

engine::MeshData Axe() {
    MeshBuilder b;
    glm::quat alongZ = Euler({90, 0, 0});
    b.SetTransform(glm::vec3(0, -0.06f, 0.25f), alongZ)
        .SetColour(Rgb(0x6d4c41))
        .Cylinder(0.03f, 0.03f, 0.8f, 6);
    b.SetTransform({0, 0.06f, 0.58f}).SetColour(Rgb(0xb0bec5)).Box({0.04f, 0.3f, 0.2f});
    return b.Take();
}

engine::MeshData Club() {
    MeshBuilder b;
    glm::quat alongZ = Euler({90, 0, 0});
    b.SetTransform(glm::vec3(0, -0.06f, 0.3f), alongZ)
        .SetColour(Rgb(0x795548))
        .Cylinder(0.03f, 0.09f, 0.6f, 8);
    return b.Take();
}

engine::MeshData Staff() {
    MeshBuilder b;
    // Not turned, so it stands along the arm; the shaft ends at 0.2 + 0.65 = 0.85, inside the orb
    // centred at 0.9.
    b.SetTransform({0, 0.2f, 0.08f}).SetColour(Rgb(0x4e342e)).Cylinder(0.025f, 0.025f, 1.3f, 6);
    b.SetTransform({0, 0.9f, 0.08f}).SetColour(Rgb(0x80deea)).Sphere(0.1f, 6, 8);
    return b.Take();
}

engine::MeshData Shield() {
    MeshBuilder b;
    glm::quat facingZ = Euler({90, 0, 0});
    b.SetTransform(glm::vec3(-0.05f, 0.0f, 0.12f), facingZ)
        .SetColour(Rgb(0x8d6e63))
        .Cylinder(0.3f, 0.3f, 0.05f, 14);
    b.SetTransform(glm::vec3(-0.05f, 0.0f, 0.15f), facingZ)
        .SetColour(Rgb(0xffc107))
        .Cylinder(0.09f, 0.05f, 0.04f, 10);
    return b.Take();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: crowdbake <output file>\n");
        return 2;
    }
    CrowdBake bake;
    for (int b = 0; b < BoneCount; ++b) {
        engine::CrowdBone bone;
        bone.name = kRig[b].name;
        bone.parent = kRig[b].parent;
        glm::mat4 local = glm::translate(glm::mat4(1.f), kRig[b].offset);
        // Rest matrices chain offsets without rotation. The parent is already in bake.bones
        // because bones are pushed in enum order.
        bone.bindPose = bone.parent < 0 ? local : bake.bones[size_t(bone.parent)].bindPose * local;
        bake.bones.push_back(bone);
    }
    struct ClipDef {
        const char* name;
        int frames;
        float fps;
        Pose (*pose)(float);
    };
    const ClipDef clips[] = {{"Walk", 30, 30.f, Walk}, {"Attack", 24, 30.f, Attack}};
    int row = 0;
    for (const ClipDef& def : clips) {
        // Made before the frame loop so that it records the clip's first row: 0 for Walk, 30 for
        // Attack.
        engine::CrowdClip clip{def.name, def.frames, def.fps, true, row};
        // The phase stops one step short of 1, so the starting pose is not stored twice in a
        // repeating clip.
        for (int f = 0; f < def.frames; ++f) BakePose(bake, row++, def.pose(float(f) / def.frames));
        bake.clips.push_back(clip);
    }
    // Bodies carry bone -1 because their parts name their own bones; held items name the one hand
    // they follow.
    auto body = [&](const char* name, engine::MeshData data) {
        bake.meshes.push_back({name, false, -1, std::move(data)});
    };
    auto held = [&](const char* name, int bone, engine::MeshData data) {
        bake.meshes.push_back({name, true, bone, std::move(data)});
    };
    // Bodies in EnemyType order: Normal, Lancer, Axeman, Saber, Shielder, Caster.
    body("Normal", Normal());
    body("Lancer", Lancer());
    body("Axeman", Axeman());
    body("Saber", Saber());
    body("Shielder", Shielder());
    body("Caster", Caster());
    held("Club", RHand, Club());
    held("Spear", RHand, Spear());
    held("Axe", RHand, Axe());
    held("Sword", RHand, Sword());
    held("Shield", LHand, Shield());
    held("Staff", RHand, Staff());

    std::filesystem::path out = argv[1];
    std::error_code ec;
    // The error code is ignored on purpose of flow: an output path without a folder is valid, and
    // a real failure shows up in Write below.
    std::filesystem::create_directories(out.parent_path(), ec);
    std::string error;
    if (!engine::CrowdBakeFile::Write(out.string(), bake, &error)) {
        std::fprintf(stderr, "crowdbake: %s: %s\n", out.string().c_str(), error.c_str());
        return 1;
    }
    std::printf("crowdbake: %zu bones, %zu clips, %d rows, %zu meshes -> %s\n", bake.bones.size(),
                bake.clips.size(), bake.RowCount(), bake.meshes.size(), out.string().c_str());
    return 0;
}
