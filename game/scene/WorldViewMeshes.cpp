/*
 * Models the ground designs, items, heroes and marker ring out of simple coloured solids. Each
 * public function fills its own MeshBuilder, where every piece sets a transform and a colour
 * before the shape that uses them, and Take() hands over the result. A ground tile is laid as a
 * grid of cells first and then strewn with decorations. Their places, sizes and shades come from
 * hashes of fixed seeds, so the same arguments give the same mesh.
 */
#include "game/scene/WorldViewMeshes.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <cstdint>

#include "engine/render/MeshBuilder.h"

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kCells = WorldViewMeshes::kGroundCells;

// A small integer hash, so every tile of a design looks the same and the look never depends
// on the gameplay random source.
std::uint32_t Hash(std::uint32_t x) {
    // Each step can be undone in 32 bits (a shift-xor, or a product with an odd number), so
    // different inputs never share a result. Zero stays zero, which makes Unit(0) exactly 0.
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}
float Unit(std::uint32_t seed) {
    // Keeps 24 bits, which a float holds exactly, so the result runs from 0 up to but never
    // reaching 1.
    return float(Hash(seed) & 0xffffffu) / float(0x1000000);
}

glm::vec4 Rgb(int hex) {
    // Reads 0xRRGGBB: 0x7cc05a is 124, 192, 90, or about (0.486, 0.753, 0.353), with alpha 1.
    return {((hex >> 16) & 255) / 255.f, ((hex >> 8) & 255) / 255.f, (hex & 255) / 255.f, 1.f};
}
glm::vec4 Shade(glm::vec4 colour, float amount) {
    // Channels clamp one by one, so strong brightening can shift the hue: 0xffd23a with 0.35 goes
    // from (1, 0.82, 0.23) to (1, 1, 0.31). Alpha is left as it was.
    return glm::vec4(glm::clamp(glm::vec3(colour) * (1.f + amount), 0.f, 1.f), colour.a);
}
glm::quat Yaw(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0));
}

// Places decorations: `count` spots inside the tile, at least `margin` from every edge.
struct Scatter {
    // Every index owns three hash inputs: seed + 3i for x, + 1 for z and + 2 for Random. The loops
    // of a design therefore carry one running index across all kinds; starting again at 0 would
    // put two kinds with the same margin on the same spots.
    float width;
    std::uint32_t seed;
    glm::vec3 Spot(int i, float margin) const {
        // The margin holds back the centre only, so it has to allow for the piece's own reach.
        // With width 50 and margin 1 the span is 48 and x runs from -24 to 24. The width must
        // exceed twice the margin, or the span turns negative.
        const float span = width - 2.f * margin;
        return {-width * 0.5f + margin + span * Unit(seed + std::uint32_t(i) * 3u), 0.f,
                -width * 0.5f + margin + span * Unit(seed + std::uint32_t(i) * 3u + 1u)};
    }
    float Random(int i) const { return Unit(seed + std::uint32_t(i) * 3u + 2u); }
};

// The ground cells: colour(ix, iz) for each cell of the grid, flat at y = 0.
template <typename ColourOf>
void Cells(engine::MeshBuilder& b, float width, float inset, float y, ColourOf colourOf) {
    // The grid is centred on the origin, so the first cell's centre lies half a cell in from
    // -width / 2. An inset leaves a gap of that size between neighbours and half of it along the
    // tile's edge.
    const float cell = width / kCells;
    for (int iz = 0; iz < kCells; ++iz)
        for (int ix = 0; ix < kCells; ++ix) {
            glm::vec3 centre(-width * 0.5f + cell * (float(ix) + 0.5f), y,
                             -width * 0.5f + cell * (float(iz) + 0.5f));
            b.SetTransform(centre).SetColour(colourOf(ix, iz)).Plane(cell - inset, cell - inset, 1);
        }
}

void Meadow(engine::MeshBuilder& b, float w) {
    const glm::vec4 a = Rgb(0x7cc05a), c = Rgb(0x6fb250);
    Cells(b, w, 0.f, 0.f, [&](int ix, int iz) {
        // Varies brightness by up to 4 percent either way. Cell (0, 0) hashes to 0 and so always
        // gets the full -0.04.
        float noise = (Unit(std::uint32_t(ix * 131 + iz * 7)) - 0.5f) * 0.08f;
        // The chequer runs on into the next tile only while kCells is even; with an odd count two
        // equal colours would meet at the border.
        return Shade(((ix + iz) & 1) ? a : c, noise);
    });
    Scatter s{w, 11u};
    for (int i = 0; i < 70; ++i) {  // grass tufts: three blades
        glm::vec3 p = s.Spot(i, 1.f);
        for (int k = 0; k < 3; ++k) {
            // 2.1 radians is about 120 degrees, which spreads the three blades evenly. Their
            // centre at 0.18 is half the 0.36 height, so they stand on the ground.
            glm::vec3 o(std::cos(float(k) * 2.1f) * 0.12f, 0.18f, std::sin(float(k) * 2.1f) * 0.12f);
            b.SetTransform(p + o, Yaw(float(k) * 40.f))
                .SetColour(Rgb(0x4f9a3a))
                .Cylinder(0.07f, 0.f, 0.36f, 4);
        }
    }
    const int petals[3] = {0xff5a6e, 0xffd84a, 0xf4f0ff};
    for (int i = 70; i < 110; ++i) {  // flowers
        glm::vec3 p = s.Spot(i, 1.f);
        b.SetTransform(p + glm::vec3(0, 0.15f, 0)).SetColour(Rgb(0x3f8a30)).Cylinder(0.03f, 0.03f, 0.3f, 4);
        // Colours take turns by index; the first flower, i = 70, gets petals[1].
        b.SetTransform(p + glm::vec3(0, 0.32f, 0)).SetColour(Rgb(petals[i % 3])).Sphere(0.11f, 4, 6);
    }
    for (int i = 110; i < 118; ++i) {  // bushes
        glm::vec3 p = s.Spot(i, 3.f);
        float r = 0.6f + 0.4f * s.Random(i);
        // The centre is at 0.6r but the half-height is 0.8r, so the bush sinks 0.2r into the
        // ground and shows no rounded underside.
        b.SetTransform(p + glm::vec3(0, r * 0.6f, 0))
            .SetColour(Rgb(0x4c9440))
            .Ellipsoid({r, r * 0.8f, r}, 6, 9);
        b.SetTransform(p + glm::vec3(r * 0.6f, r * 0.4f, 0.2f))
            .SetColour(Rgb(0x569e46))
            .Sphere(r * 0.6f, 5, 8);
    }
}

void Desert(engine::MeshBuilder& b, float w) {
    const glm::vec4 sand = Rgb(0xe8c88a), ripple = Rgb(0xd9b473);
    // Diagonal ripples repeating every six cells along x and three along z, both dividing the
    // cells of a tile.
    Cells(b, w, 0.f, 0.f, [&](int ix, int iz) {
        float noise = (Unit(std::uint32_t(ix * 977 + iz * 13)) - 0.5f) * 0.05f;
        // Each row moves the ripple two cells back: row 0 has it at ix = 0 and 6, row 1 at 4, row
        // 2 at 2, and row 3 at 0 again. A cell count that is not a multiple of six would break the
        // lines at the tile border.
        return Shade(((iz * 2 + ix) % 6 == 0) ? ripple : sand, noise);
    });
    Scatter s{w, 23u};
    for (int i = 0; i < 26; ++i) {  // rocks
        glm::vec3 p = s.Spot(i, 1.5f);
        // The same random number sets size, turn and shade, so larger rocks are also paler: 0.5
        // gives r = 0.5, a half turn and the plain colour.
        float r = 0.25f + 0.5f * s.Random(i);
        b.SetTransform(p + glm::vec3(0, r * 0.35f, 0), Yaw(s.Random(i) * 360.f))
            .SetColour(Shade(Rgb(0xa57a52), s.Random(i) * 0.2f - 0.1f))
            .Box({r * 1.4f, r * 0.7f, r});
    }
    for (int i = 26; i < 36; ++i) {  // cacti with two arms
        glm::vec3 p = s.Spot(i, 2.f);
        float h = 1.2f + 0.8f * s.Random(i);
        const glm::vec4 green = Rgb(0x4f9a4a);
        b.SetTransform(p + glm::vec3(0, h * 0.5f, 0)).SetColour(green).Capsule(0.22f, h, 3, 8);
        for (float side : {-1.f, 1.f}) {
            // The upright arm and the short level piece below it both scale their height with h,
            // so they stay joined to each other and the trunk from the shortest cactus (1.2) to
            // the tallest (2).
            b.SetTransform(p + glm::vec3(side * 0.32f, h * 0.55f, 0))
                .SetColour(green)
                .Capsule(0.12f, 0.7f, 3, 6);
            b.SetTransform(p + glm::vec3(side * 0.2f, h * 0.4f, 0),
                           glm::angleAxis(glm::radians(90.f), glm::vec3(0, 0, 1)))
                .SetColour(green)
                .Capsule(0.1f, 0.35f, 2, 6);
        }
    }
    for (int i = 36; i < 44; ++i) {  // bleached bones
        glm::vec3 p = s.Spot(i, 1.f);
        // The right-hand rotation applies first: the bone is laid down, then turned. In the other
        // order the turn would spin it about its own axis and all bones would point the same way.
        b.SetTransform(p + glm::vec3(0, 0.06f, 0),
                       Yaw(s.Random(i) * 360.f) * glm::angleAxis(glm::radians(90.f), glm::vec3(0, 0, 1)))
            .SetColour(Rgb(0xf4ecd8))
            .Capsule(0.06f, 0.6f, 2, 6);
    }
}

void Snow(engine::MeshBuilder& b, float w) {
    const glm::vec4 a = Rgb(0xf1f6ff), c = Rgb(0xdde8f7);
    Cells(b, w, 0.f, 0.f, [&](int ix, int iz) {
        float noise = (Unit(std::uint32_t(ix * 59 + iz * 283)) - 0.5f) * 0.04f;
        return Shade(((ix + iz) & 1) ? a : c, noise);
    });
    Scatter s{w, 37u};
    for (int i = 0; i < 10; ++i) {  // frozen ponds, small enough that few of them merge
        glm::vec3 p = s.Spot(i, 4.f);
        float r = 1.2f + 1.3f * s.Random(i);
        // The ice spans heights 0.005 to 0.025, clear of the ground plane, and the highlight's top
        // at 0.04 is clear of the ice; surfaces at equal height would flicker.
        b.SetTransform(p + glm::vec3(0, 0.015f, 0)).SetColour(Rgb(0xa9dcf2)).Cylinder(r, r, 0.02f, 16);
        b.SetTransform(p + glm::vec3(r * 0.3f, 0.03f, 0))
            .SetColour(Rgb(0xd4f1ff))
            .Cylinder(r * 0.35f, r * 0.35f, 0.02f, 10);
    }
    for (int i = 12; i < 24; ++i) {  // snowy pines
        // Indices 10 and 11 are unused. The largest skirt radius is 1.6 * 0.8 = 1.28, well within
        // the margin of 2.5.
        glm::vec3 p = s.Spot(i, 2.5f);
        float h = 1.f + 0.6f * s.Random(i);
        b.SetTransform(p + glm::vec3(0, 0.3f, 0)).SetColour(Rgb(0x7a5a3c)).Cylinder(0.15f, 0.12f, 0.6f, 6);
        for (int k = 0; k < 3; ++k) {
            // The tiers rise by 0.45h, at most 0.72, while each cone is 0.8 tall, so they always
            // overlap. Only the top one is snow-coloured.
            float y = 0.6f + float(k) * 0.45f * h;
            float r = (1.0f - 0.25f * float(k)) * h * 0.8f;
            b.SetTransform(p + glm::vec3(0, y + 0.35f, 0))
                .SetColour(Rgb(k == 2 ? 0xeef6ff : 0x2f6e55))
                .Cylinder(r, 0.f, 0.8f, 8);
        }
    }
    for (int i = 24; i < 54; ++i) {  // snowballs and ice shards
        glm::vec3 p = s.Spot(i, 1.f);
        // Odd indices give snowballs, sunk 0.05 into the ground, and even ones give shards
        // standing on it.
        if (i & 1)
            b.SetTransform(p + glm::vec3(0, 0.15f, 0)).SetColour(Rgb(0xffffff)).Sphere(0.2f, 4, 6);
        else
            b.SetTransform(p + glm::vec3(0, 0.25f, 0), Yaw(s.Random(i) * 90.f))
                .SetColour(Rgb(0x9fd8f0))
                .Cylinder(0.16f, 0.f, 0.5f, 4);
    }
}

void LavaField(engine::MeshBuilder& b, float w) {
    const glm::vec4 a = Rgb(0x3a3236), c = Rgb(0x463c3e);
    Cells(b, w, 0.f, 0.f, [&](int ix, int iz) {
        float noise = (Unit(std::uint32_t(ix * 419 + iz * 71)) - 0.5f) * 0.2f;
        return Shade(((ix + iz) & 1) ? a : c, noise);
    });
    Scatter s{w, 41u};
    for (int i = 0; i < 40; ++i) {  // glowing cracks: zig-zags of three segments
        glm::vec3 p = s.Spot(i, 4.f);
        float heading = s.Random(i) * 360.f;
        for (int k = 0; k < 3; ++k) {
            // Lengths run from 1.2 to 2.4. With only three values of k, the steps of 7 here and 5
            // for the bend keep the inputs of different cracks apart.
            float len = 1.2f + 1.2f * Unit(std::uint32_t(i * 7 + k));
            glm::quat q = Yaw(heading);
            b.SetTransform(p + glm::vec3(0, 0.012f, 0), q)
                .SetColour(Rgb(k == 1 ? 0xffb33a : 0xff6a1e))
                .Plane(0.22f, len, 1);
            // Moves to the end of this strip along its own heading. The bend of up to 55 degrees
            // comes next, and another half length along the new heading gives the next strip's
            // centre. The order matters: q must still hold the old heading here.
            p += q * glm::vec3(0, 0, len * 0.5f);
            heading += (Unit(std::uint32_t(i * 5 + k)) - 0.5f) * 110.f;
            p += Yaw(heading) * glm::vec3(0, 0, len * 0.5f);
        }
    }
    for (int i = 40; i < 48; ++i) {  // lava pools with a bright core
        glm::vec3 p = s.Spot(i, 4.f);
        float r = 1.f + 1.2f * s.Random(i);
        // The three discs top out at 0.02, 0.035 and 0.05, so each smaller one shows above the
        // wider one. Cracks lie at 0.012, so a pool covers those it crosses.
        b.SetTransform(p + glm::vec3(0, 0.01f, 0))
            .SetColour(Rgb(0x2a2224))
            .Cylinder(r + 0.35f, r + 0.35f, 0.02f, 14);
        b.SetTransform(p + glm::vec3(0, 0.025f, 0)).SetColour(Rgb(0xff5a14)).Cylinder(r, r, 0.02f, 14);
        b.SetTransform(p + glm::vec3(0, 0.04f, 0))
            .SetColour(Rgb(0xffd25a))
            .Cylinder(r * 0.45f, r * 0.45f, 0.02f, 10);
    }
    for (int i = 48; i < 70; ++i) {  // obsidian spikes and boulders
        glm::vec3 p = s.Spot(i, 1.5f);
        float h = 0.4f + 0.9f * s.Random(i);
        // Odd indices are spikes resting on the ground; even ones are boulders whose lowest point
        // is 0.15h below it.
        if (i & 1)
            b.SetTransform(p + glm::vec3(0, h * 0.5f, 0), Yaw(s.Random(i) * 60.f))
                .SetColour(Rgb(0x1c1820))
                .Cylinder(0.3f, 0.f, h, 5);
        else
            b.SetTransform(p + glm::vec3(0, h * 0.3f, 0))
                .SetColour(Rgb(0x2b2528))
                .Ellipsoid({h * 0.7f, h * 0.45f, h * 0.6f}, 4, 6);
    }
}

void Ruins(engine::MeshBuilder& b, float w) {
    // Grout under flagstones that stop short of each other.
    b.SetTransform(glm::vec3(0)).SetColour(Rgb(0x4b4856)).Plane(w, w, 1);
    const glm::vec4 stone = Rgb(0x9c97a8);
    Cells(b, w, 0.18f, 0.01f, [&](int ix, int iz) {
        float noise = (Unit(std::uint32_t(ix * 733 + iz * 19)) - 0.5f) * 0.25f;
        glm::vec4 c = Shade(stone, noise);
        // Uses other multipliers than the noise, so moss does not follow the slab's shade, and it
        // replaces the shaded colour outright. Roughly one slab in eight qualifies; cell (0, 0)
        // always does, as its hash is 0.
        if (Unit(std::uint32_t(ix * 17 + iz * 1031)) < 0.12f) c = Rgb(0x6f8a64);  // mossy slab
        return c;
    });
    Scatter s{w, 53u};
    for (int i = 0; i < 12; ++i) {  // broken pillars
        glm::vec3 p = s.Spot(i, 3.f);
        float h = 0.5f + 1.6f * s.Random(i);
        b.SetTransform(p + glm::vec3(0, 0.15f, 0)).SetColour(Rgb(0x7b7688)).Box({1.1f, 0.3f, 1.1f});
        // The column starts on top of the 0.3 high base and adds h, from 0.5 to 2.1.
        b.SetTransform(p + glm::vec3(0, 0.3f + h * 0.5f, 0))
            .SetColour(Rgb(0xc8c2d4))
            .Cylinder(0.4f, 0.38f, h, 10);
    }
    for (int i = 12; i < 30; ++i) {  // fallen blocks
        glm::vec3 p = s.Spot(i, 1.5f);
        float r = 0.3f + 0.4f * s.Random(i);
        b.SetTransform(p + glm::vec3(0, r * 0.4f, 0), Yaw(s.Random(i) * 360.f))
            .SetColour(Shade(Rgb(0xaaa4b8), s.Random(i) * 0.2f - 0.15f))
            .Box({r * 1.6f, r * 0.8f, r});
    }
    for (int i = 30; i < 40; ++i) {  // violet crystals growing from the cracks
        glm::vec3 p = s.Spot(i, 1.5f);
        for (int k = 0; k < 3; ++k)
            b.SetTransform(p + glm::vec3(float(k - 1) * 0.18f, 0.25f, float(k & 1) * 0.15f),
                           glm::angleAxis(glm::radians(float(k - 1) * 18.f), glm::vec3(0, 0, 1)))
                .SetColour(Rgb(0xb06ee8))
                .Cylinder(0.1f, 0.f, 0.5f + 0.2f * float(k & 1), 5);
    }
}

}  // namespace

// Cells scale with the width, but decorations keep their size and number, so a wider tile looks
// sparser. The width has to be above 8, twice the largest margin used. Style wraps in both
// directions, and a design added without its own case would come out as Ruins.
engine::MeshData WorldViewMeshes::Tile(int style, float width) {
    engine::MeshBuilder b;
    switch (((style % kTileDesigns) + kTileDesigns) % kTileDesigns) {
        case 0:
            Meadow(b, width);
            break;
        case 1:
            Desert(b, width);
            break;
        case 2:
            Snow(b, width);
            break;
        case 3:
            LavaField(b, width);
            break;
        default:
            Ruins(b, width);
            break;
    }
    return b.Take();
}

engine::MeshData WorldViewMeshes::Item(int itemType) {
    engine::MeshBuilder b;
    // The quaternion constructor takes w first, so this is the identity: no rotation.
    const glm::quat none(1, 0, 0, 0);
    switch (itemType) {
        case 0:
        case 1:
        case 2:
        case 3: {
            // A cut gem: a six-sided double pyramid with a paler crown, small beside the hero.
            const int colours[4] = {0x46e86a, 0x4a8dff, 0xffd23a, 0xff3f55};
            // The index is in range only because the case labels above admit 0 to 3; another gem
            // needs both a label and a colour.
            glm::vec4 c = Rgb(colours[itemType]);
            b.SetTransform(glm::vec3(0, 0.45f, 0)).SetColour(c).Ellipsoid({0.2f, 0.3f, 0.2f}, 2, 6);
            b.SetTransform(glm::vec3(0, 0.5f, 0))
                .SetColour(Shade(c, 0.35f))
                .Ellipsoid({0.11f, 0.15f, 0.11f}, 2, 6);
            break;
        }
        case 4:  // bomb
            b.SetTransform(glm::vec3(0, 0.42f, 0)).SetColour(Rgb(0x26262e)).Sphere(0.4f, 8, 12);
            b.SetTransform(glm::vec3(0, 0.84f, 0)).SetColour(Rgb(0x8a8a96)).Cylinder(0.13f, 0.13f, 0.12f, 8);
            b.SetTransform(glm::vec3(0.05f, 0.98f, 0),
                           glm::angleAxis(glm::radians(-20.f), glm::vec3(0, 0, 1)))
                .SetColour(Rgb(0xb08850))
                .Cylinder(0.03f, 0.03f, 0.22f, 4);
            // The fuse tilts towards +x and ends near (0.09, 1.08), so the spark has to move along
            // if the tilt or length changes.
            b.SetTransform(glm::vec3(0.1f, 1.1f, 0)).SetColour(Rgb(0xffe066)).Sphere(0.08f, 4, 6);
            b.SetTransform(glm::vec3(-0.16f, 0.6f, -0.3f)).SetColour(Rgb(0x8a8aa0)).Sphere(0.08f, 4, 6);
            break;
        case 5: {  // coin standing on its rim
            glm::quat upright = glm::angleAxis(glm::radians(90.f), glm::vec3(1, 0, 0));
            b.SetTransform(glm::vec3(0, 0.55f, 0), upright)
                .SetColour(Rgb(0xffc83a))
                .Cylinder(0.42f, 0.42f, 0.1f, 20);
            // Thicker than the rim by 0.04, so the paler face stands 0.02 proud on both sides of
            // the coin.
            b.SetTransform(glm::vec3(0, 0.55f, 0), upright)
                .SetColour(Rgb(0xffe58a))
                .Cylinder(0.28f, 0.28f, 0.14f, 16);
            break;
        }
        case 6:  // heart: two lobes over a point
            for (float side : {-1.f, 1.f})
                b.SetTransform(glm::vec3(side * 0.17f, 0.72f, 0))
                    .SetColour(Rgb(0xff3b5c))
                    .Ellipsoid({0.24f, 0.24f, 0.18f}, 6, 10);
            // Half a turn puts the cone's point at the bottom, at 0.21, and its wide end at 0.71,
            // level with the centres of the lobes that hide it.
            b.SetTransform(glm::vec3(0, 0.46f, 0), glm::angleAxis(glm::radians(180.f), glm::vec3(0, 0, 1)))
                .SetColour(Rgb(0xff3b5c))
                .Cylinder(0.4f, 0.f, 0.5f, 12);
            b.SetTransform(glm::vec3(-0.17f, 0.8f, -0.13f)).SetColour(Rgb(0xffb8c6)).Sphere(0.06f, 4, 6);
            break;
        case 7:  // horseshoe magnet, poles up
            for (float side : {-1.f, 1.f}) {
                b.SetTransform(glm::vec3(side * 0.25f, 0.55f, 0), none)
                    .SetColour(Rgb(0xe8343c))
                    .Box({0.2f, 0.5f, 0.22f});
                // The pale tips start at 0.8, exactly where the red legs end; the bar below is 0.7
                // wide to match the legs' outer sides.
                b.SetTransform(glm::vec3(side * 0.25f, 0.9f, 0), none)
                    .SetColour(Rgb(0xdfe4ea))
                    .Box({0.2f, 0.2f, 0.22f});
            }
            b.SetTransform(glm::vec3(0, 0.3f, 0), none).SetColour(Rgb(0xe8343c)).Box({0.7f, 0.2f, 0.22f});
            break;
        // Catches every number without a case, negative ones included.
        default:  // chest
            b.SetTransform(glm::vec3(0, 0.28f, 0), none).SetColour(Rgb(0x9a5b2c)).Box({0.9f, 0.56f, 0.6f});
            // Lid, straps and lock are each slightly deeper than the part they sit on (0.6, 0.64,
            // 0.66), so no two faces share a plane. The front is the -z side.
            b.SetTransform(glm::vec3(0, 0.64f, 0), none).SetColour(Rgb(0x7d4520)).Box({0.94f, 0.22f, 0.64f});
            for (float side : {-1.f, 1.f})
                b.SetTransform(glm::vec3(side * 0.3f, 0.4f, 0), none)
                    .SetColour(Rgb(0xf2c84a))
                    .Box({0.1f, 0.82f, 0.66f});
            b.SetTransform(glm::vec3(0, 0.48f, -0.33f), none)
                .SetColour(Rgb(0xffe066))
                .Box({0.16f, 0.2f, 0.06f});
            break;
    }
    return b.Take();
}

engine::MeshData WorldViewMeshes::Ring() {
    engine::MeshBuilder b;
    constexpr int kSegments = 40;
    // Each box covers 9 degrees of a circle of radius 1. An arc is about 0.157 long; the extra 6
    // percent makes it 0.167, enough to close the wedge gaps at the outer edge, where 0.165 is
    // needed.
    const float chord = 2.f * kPi / kSegments * 1.06f;
    for (int i = 0; i < kSegments; ++i) {
        float a = 2.f * kPi * float(i) / kSegments;
        // Turning by the same angle as the position points the box's z axis outwards, so the chord
        // follows the circle and 0.09 is the ring's thickness.
        b.SetTransform(glm::vec3(std::sin(a), 0.f, std::cos(a)), Yaw(glm::degrees(a)))
            .SetColour(glm::vec4(1.f))
            .Box({chord, 0.02f, 0.09f});
    }
    return b.Take();
}

// Every size and offset is a multiple of r, so a hero scales as a whole. The switch has no
// default: a shape without a case yields a mesh with nothing added to it.
engine::MeshData WorldViewMeshes::Hero(JellyShape shape, float r) {
    engine::MeshBuilder b;
    const glm::mat4 root(1.f);
    auto rgb = [](int hex) {
        return glm::vec4(((hex >> 16) & 255) / 255.f, ((hex >> 8) & 255) / 255.f, (hex & 255) / 255.f, 1.f);
    };
    auto body = [&](int hex, glm::vec3 stretch) {
        b.SetTransform(glm::scale(root, stretch)).SetColour(rgb(hex)).Jelly(r);
    };
    // Here y and z are lengths already multiplied by r, while spread is a fraction of r. Only the
    // candle and the starfish call this, the two shapes not made from Jelly(); it marks +z as the
    // front.
    auto eyes = [&](float y, float z, float spread) {
        for (float side : {-1.f, 1.f}) {
            b.At(root, {side * r * spread, y, z}).SetColour(rgb(0x1a1a24));
            b.Ellipsoid({r * 0.07f, r * 0.11f, r * 0.04f}, 5, 8);
        }
    };
    switch (shape) {
        case JellyShape::Plain:
            body(0x6ec6ff, {1, 1, 1});
            break;
        case JellyShape::Ghost:
            body(0xf3f0ff, {0.95f, 1.3f, 0.95f});
            // A wavy hem of little lobes around the base.
            for (int i = 0; i < 8; ++i) {
                float a = 6.2831853f * float(i) / 8;
                // Eight lobes 45 degrees apart; each reaches 0.1r below the base.
                b.At(root, {std::cos(a) * r * 0.9f, r * 0.12f, std::sin(a) * r * 0.9f})
                    .SetColour(rgb(0xe6e0ff));
                b.Sphere(r * 0.22f, 5, 8);
            }
            break;
        case JellyShape::Rabbit:
            body(0xffc1d9, {1, 1, 1});
            for (float side : {-1.f, 1.f}) {
                b.At(root, {side * r * 0.32f, r * 1.55f, -r * 0.05f}, {0, 0, -side * 12})
                    .SetColour(rgb(0xffc1d9));
                b.Ellipsoid({r * 0.14f, r * 0.45f, r * 0.1f}, 6, 10);
                // The pink inside shares the ear's tilt and sits further forward: its front is at
                // 0.07r against the ear's 0.05r, so 0.02r shows. Change the tilt of both together.
                b.At(root, {side * r * 0.32f, r * 1.55f, r * 0.04f}, {0, 0, -side * 12})
                    .SetColour(rgb(0xff80ab));
                b.Ellipsoid({r * 0.07f, r * 0.32f, r * 0.03f}, 5, 8);
            }
            break;
        case JellyShape::Girl:
            body(0xffe0a3, {1, 1, 1});
            for (float side : {-1.f, 1.f}) {
                b.At(root, {side * r * 0.22f, r * 1.25f, 0}, {0, 0, side * 20}).SetColour(rgb(0xff4f8b));
                b.Ellipsoid({r * 0.22f, r * 0.14f, r * 0.1f}, 5, 8);
                b.At(root, {side * r * 0.5f, r * 0.55f, r * 0.8f}).SetColour(rgb(0xff8a80));  // rosy cheeks
                b.Ellipsoid({r * 0.1f, r * 0.06f, r * 0.03f}, 4, 6);
            }
            // Covers the point near x = 0 where the inner ends of the two bow loops meet.
            b.At(root, {0, r * 1.25f, 0}).SetColour(rgb(0xd81b60)).Sphere(r * 0.09f, 4, 6);
            break;
        case JellyShape::Dog:
            body(0xd7a86e, {1.05f, 0.95f, 1.05f});
            for (float side : {-1.f, 1.f}) {
                // The tilt has the opposite sign to the rabbit's, so the tops lean in and the
                // lower ends flare out.
                b.At(root, {side * r * 0.72f, r * 0.85f, 0}, {0, 0, side * 25}).SetColour(rgb(0x8d5524));
                b.Ellipsoid({r * 0.14f, r * 0.34f, r * 0.2f}, 6, 8);
            }
            b.At(root, {0, r * 0.5f, r * 0.92f}).SetColour(rgb(0xf1d3a8));
            b.Ellipsoid({r * 0.26f, r * 0.18f, r * 0.16f}, 6, 8);
            b.At(root, {0, r * 0.6f, r * 1.06f}).SetColour(rgb(0x3e2723)).Sphere(r * 0.07f, 4, 6);
            break;
        case JellyShape::Candle:
            b.At(root, {0, r * 0.7f, 0})
                .SetColour(rgb(0xfff3d6))
                .Cylinder(r * 0.62f, r * 0.58f, r * 1.4f, 16);
            b.At(root, {0, r * 1.4f, 0})
                .SetColour(rgb(0xfff3d6))
                .Ellipsoid({r * 0.58f, r * 0.12f, r * 0.58f}, 5, 16);
            b.At(root, {0, r * 1.58f, 0})
                .SetColour(rgb(0x4e342e))
                .Cylinder(r * 0.03f, r * 0.03f, r * 0.2f, 5);
            b.At(root, {0, r * 1.82f, 0})
                .SetColour(rgb(0xffb300))
                .Ellipsoid({r * 0.12f, r * 0.22f, r * 0.12f}, 5, 8);
            b.At(root, {0, r * 1.78f, 0})
                .SetColour(rgb(0xfff176))
                .Ellipsoid({r * 0.06f, r * 0.12f, r * 0.06f}, 4, 6);
            eyes(r * 0.95f, r * 0.6f, 0.2f);
            break;
        case JellyShape::Starfish:
            b.At(root, {0, r * 0.3f, 0})
                .SetColour(rgb(0xff7f50))
                .Ellipsoid({r * 0.5f, r * 0.3f, r * 0.5f}, 6, 12);
            for (int i = 0; i < 5; ++i) {
                // Each arm is built in its own turned frame, so one offset serves all five. The
                // cone runs from 0.3r to 1.2r and its thick end is buried in the body, which
                // reaches 0.5r.
                glm::mat4 arm = glm::rotate(root, glm::radians(72.f * float(i)), glm::vec3(0, 1, 0));
                // A cone lying flat, its point outwards.
                b.At(arm, {0, r * 0.22f, r * 0.75f}, {90, 0, 0}).SetColour(rgb(0xff7f50));
                b.Cylinder(r * 0.28f, r * 0.06f, r * 0.9f, 8);
            }
            eyes(r * 0.55f, r * 0.36f, 0.16f);
            break;
        case JellyShape::Rainbow: {
            body(0xffffff, {1, 1, 1});
            const int bands[5] = {0xff5252, 0xffab40, 0xffee58, 0x69f0ae, 0x448aff};
            for (int band = 0; band < 5; ++band) {
                // Band radii fall from 0.95r to 0.51r in steps of 0.11r, less than a bead's 0.14r
                // diameter, so neighbouring bands touch.
                float arc = r * (0.95f - 0.11f * float(band));
                // The inclusive end gives 13 beads 15 degrees apart, with one at each foot of the
                // arch; stopping at 11 would leave the left foot open.
                for (int k = 0; k <= 12; ++k) {
                    float a = 3.14159265f * float(k) / 12;
                    b.At(root, {std::cos(a) * arc, r * 1.05f + std::sin(a) * arc, -r * 0.1f});
                    b.SetColour(rgb(bands[band])).Sphere(r * 0.07f, 3, 6);
                }
            }
            break;
        }
    }
    return b.Take();
}
