/*
 * Builds triangle meshes by appending shapes to one growing vertex and index list. Each shape
 * makes its points in local space and passes them to Emit, which applies the current transform,
 * colour and bone, so those must be set before the shape is added. A shape notes the vertex count
 * first and offsets its indices by it, which lets shapes follow one another freely. Triangles wind
 * counter-clockwise seen from outside. Take moves the finished data out.
 */
#include "engine/render/MeshBuilder.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr float kPi = 3.14159265358979f;
}

MeshBuilder& MeshBuilder::SetTransform(const glm::mat4& transform) {
    _transform = transform;
    // The inverse transpose keeps normals perpendicular to the surface under uneven scaling. The
    // 3x3 part must be invertible.
    _normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
    return *this;
}

MeshBuilder& MeshBuilder::SetTransform(glm::vec3 centre, glm::quat rotation) {
    return SetTransform(glm::translate(glm::mat4(1.f), centre) * glm::mat4_cast(rotation));
}

MeshBuilder& MeshBuilder::SetColour(glm::vec4 colour) {
    // Adding 0.5 makes the cast to bytes round to nearest: 0.25 gives 64.25 and so 64, while 1.0
    // gives 255.5 and so 255.
    glm::vec4 c = glm::clamp(colour, 0.f, 1.f) * 255.f + 0.5f;
    _colour = glm::u8vec4(c);
    return *this;
}

MeshBuilder& MeshBuilder::SetBone(uint32_t bone) {
    _bone = bone;
    return *this;
}

void MeshBuilder::Emit(glm::vec3 p, glm::vec3 n) {
    MeshVertex v;
    v.position = glm::vec3(_transform * glm::vec4(p, 1.f));
    glm::vec3 wn = _normalMatrix * n;
    float len = glm::length(wn);
    // Scaling changes the length, so normals are made unit again; a zero normal becomes straight
    // up instead of dividing by zero.
    v.normal = len > 0 ? wn / len : glm::vec3(0, 1, 0);
    v.colour = _colour;
    v.bone = _bone;
    _data.vertices.push_back(v);
}

MeshBuilder& MeshBuilder::Box(glm::vec3 size) {
    const glm::vec3 h = size * 0.5f;
    // Each face gets its own four vertices so the flat shading stays crisp.
    const glm::vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const glm::vec3& n : normals) {
        // Any axis not parallel to the normal will do for u; v then completes the face's frame.
        glm::vec3 u = std::abs(n.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
        glm::vec3 v = glm::cross(n, u);
        auto base = static_cast<uint32_t>(_data.vertices.size());
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        // Corners lie on a cube from -1 to 1, scaled by the half size. For size (2, 4, 6), the
        // first corner of the +x face is (1, -1, -1) * (1, 2, 3) = (1, -2, -3).
        for (const auto& c : corners) Emit((n + u * c[0] + v * c[1]) * h, n);
        // Wind counter-clockwise seen from outside.
        glm::vec3 e1 = (u - v) - (-u - v), e2 = (u + v) - (-u - v);
        if (glm::dot(glm::cross(e1, e2), n) > 0) {
            Triangle(base, base + 1, base + 2);
            Triangle(base, base + 2, base + 3);
        } else {
            Triangle(base, base + 2, base + 1);
            Triangle(base, base + 3, base + 2);
        }
    }
    return *this;
}

MeshBuilder& MeshBuilder::Sphere(float radius, int rings, int segments) {
    return Ellipsoid(glm::vec3(radius), rings, segments);
}

// Walks rows of latitude from the top pole to the bottom one. Each row repeats its first point at
// the end, and each pole is a whole row, so the index grid needs no special cases: 8 rings and 12
// segments give 9 * 13 = 117 vertices. All radii must be non-zero, as the normals divide by them.
MeshBuilder& MeshBuilder::Ellipsoid(glm::vec3 radii, int rings, int segments) {
    rings = std::max(rings, 2);
    segments = std::max(segments, 3);
    auto base = static_cast<uint32_t>(_data.vertices.size());
    for (int r = 0; r <= rings; ++r) {
        float phi = kPi * r / rings;
        for (int s = 0; s <= segments; ++s) {
            float theta = 2 * kPi * s / segments;
            glm::vec3 unit(std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta));
            // Dividing by the radii tilts the normal towards the flatter axis: with radii (2, 1,
            // 1), the unit direction (0.71, 0.71, 0) gets the normal (0.45, 0.89, 0).
            Emit(unit * radii, glm::normalize(unit / radii));
        }
    }
    const int row = segments + 1;
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            // a and b are the same segment on neighbouring rows, b on the lower one.
            uint32_t a = base + r * row + s, b = a + row;
            Triangle(a, a + 1, b);
            Triangle(a + 1, b + 1, b);
        }
    }
    return *this;
}

MeshBuilder& MeshBuilder::Capsule(float radius, float height, int rings, int segments) {
    rings = std::max(rings, 1);
    segments = std::max(segments, 3);
    // Half the length of the straight part: radius 0.5 and height 2 give 0.5. A height below twice
    // the radius gives 0, which leaves a sphere.
    const float half = std::max(0.f, height * 0.5f - radius);
    auto base = static_cast<uint32_t>(_data.vertices.size());
    // Latitude rows: the top cap, then the bottom cap, sharing the cylinder between them.
    int rows = 0;
    for (int cap = 0; cap < 2; ++cap) {
        for (int r = 0; r <= rings; ++r) {
            // The top cap runs from the pole to the equator and the bottom cap from the equator to
            // the pole. Both emit an equator row, at +half and -half.
            float phi = cap == 0 ? 0.5f * kPi * r / rings : 0.5f * kPi + 0.5f * kPi * r / rings;
            float y = (cap == 0 ? half : -half) + radius * std::cos(phi);
            for (int s = 0; s <= segments; ++s) {
                float theta = 2 * kPi * s / segments;
                glm::vec3 n(std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta));
                Emit(glm::vec3(n.x * radius, y, n.z * radius), n);
            }
            ++rows;
        }
    }
    const int row = segments + 1;
    // The band between the two equator rows is the cylinder wall, so it needs no code of its own.
    // With 4 rings there are 10 rows and 9 bands.
    for (int r = 0; r + 1 < rows; ++r) {
        for (int s = 0; s < segments; ++s) {
            uint32_t a = base + r * row + s, b = a + row;
            Triangle(a, a + 1, b);
            Triangle(a + 1, b + 1, b);
        }
    }
    return *this;
}

MeshBuilder& MeshBuilder::Cylinder(float bottomRadius, float topRadius, float height, int segments) {
    segments = std::max(segments, 3);
    const float h = height * 0.5f;
    // Tilts the wall normals by the taper. A cone with bottom radius 1 and height 1 has slope 1,
    // so its normals point 45 degrees upwards; equal radii give 0. The floor keeps a zero height
    // from dividing by zero.
    const float slope = (bottomRadius - topRadius) / std::max(height, 1e-4f);
    auto base = static_cast<uint32_t>(_data.vertices.size());
    for (int s = 0; s <= segments; ++s) {
        float theta = 2 * kPi * s / segments;
        float c = std::cos(theta), si = std::sin(theta);
        glm::vec3 n = glm::normalize(glm::vec3(c, slope, si));
        Emit(glm::vec3(c * bottomRadius, -h, si * bottomRadius), n);
        Emit(glm::vec3(c * topRadius, h, si * topRadius), n);
    }
    for (int s = 0; s < segments; ++s) {
        // Wall vertices come in pairs, bottom then top, so the next segment starts at a + 2.
        uint32_t a = base + s * 2;
        Triangle(a, a + 1, a + 2);
        Triangle(a + 1, a + 3, a + 2);
    }
    // Caps.
    for (int cap = 0; cap < 2; ++cap) {
        float radius = cap == 0 ? bottomRadius : topRadius;
        // A cone's tip has no cap to fill.
        if (radius <= 0) continue;
        float y = cap == 0 ? -h : h;
        glm::vec3 n(0, cap == 0 ? -1.f : 1.f, 0);
        auto centre = static_cast<uint32_t>(_data.vertices.size());
        // Caps emit their own rim, because the wall's rim vertices carry sideways normals.
        Emit(glm::vec3(0, y, 0), n);
        for (int s = 0; s <= segments; ++s) {
            float theta = 2 * kPi * s / segments;
            Emit(glm::vec3(std::cos(theta) * radius, y, std::sin(theta) * radius), n);
        }
        for (int s = 0; s < segments; ++s) {
            // The caps face opposite ways, so the fan order is reversed between them.
            if (cap == 0)
                Triangle(centre, centre + 1 + s, centre + 2 + s);
            else
                Triangle(centre, centre + 2 + s, centre + 1 + s);
        }
    }
    return *this;
}

MeshBuilder& MeshBuilder::Plane(float width, float depth, int cells) {
    cells = std::max(cells, 1);
    auto base = static_cast<uint32_t>(_data.vertices.size());
    for (int z = 0; z <= cells; ++z) {
        for (int x = 0; x <= cells; ++x) {
            Emit(glm::vec3((float(x) / cells - 0.5f) * width, 0, (float(z) / cells - 0.5f) * depth),
                 {0, 1, 0});
        }
    }
    const int row = cells + 1;
    for (int z = 0; z < cells; ++z) {
        for (int x = 0; x < cells; ++x) {
            uint32_t a = base + z * row + x;
            Triangle(a, a + row, a + 1);
            Triangle(a + 1, a + row, a + row + 1);
        }
    }
    return *this;
}

// Adds each square as its own Plane, since colour is stored per vertex and neighbours can't share
// corners. The builder's transform and colour are put back at the end.
MeshBuilder& MeshBuilder::Checker(float width, int cells, glm::vec4 colourA, glm::vec4 colourB) {
    cells = std::max(cells, 1);
    const glm::mat4 saved = _transform;
    const glm::u8vec4 savedColour = _colour;
    const float cell = width / cells;
    for (int z = 0; z < cells; ++z) {
        for (int x = 0; x < cells; ++x) {
            // Centres the board on the origin: width 4 with 2 cells gives centres at -1 and 1.
            glm::vec3 centre((x + 0.5f) * cell - width * 0.5f, 0, (z + 0.5f) * cell - width * 0.5f);
            SetTransform(saved * glm::translate(glm::mat4(1.f), centre));
            SetColour((x + z) % 2 ? colourB : colourA);
            Plane(cell, cell, 1);
        }
    }
    SetTransform(saved);
    // Restored as bytes, because SetColour takes floats from 0 to 1.
    _colour = savedColour;
    return *this;
}

MeshBuilder& MeshBuilder::Jelly(float radius) {
    const int rings = 16, segments = 24;
    auto base = static_cast<uint32_t>(_data.vertices.size());
    // A sphere pushed into a soft dome: the lower half flattens onto the ground and a few
    // gentle lumps keep it from looking machine-made.
    auto shape = [&](float phi, float theta) {
        glm::vec3 unit(std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta));
        float lump = 1.f + 0.04f * std::sin(3 * theta) * std::sin(2 * phi);
        glm::vec3 p = unit * radius * lump;
        if (p.y < 0) p.y *= 0.35f;  // the flat, slightly spread base
        p.x *= 1.f + 0.08f * (p.y < 0 ? 1.f : 0.f);
        p.z *= 1.f + 0.08f * (p.y < 0 ? 1.f : 0.f);
        // The bottom pole was squashed to -0.35 radius, so this lift puts it at y = 0 and the body
        // stands on its frame's ground.
        return p + glm::vec3(0, radius * 0.35f, 0);
    };
    for (int r = 0; r <= rings; ++r) {
        float phi = kPi * r / rings;
        for (int s = 0; s <= segments; ++s) {
            float theta = 2 * kPi * s / segments;
            glm::vec3 p = shape(phi, theta);
            // Normal from neighbouring points on the surface.
            glm::vec3 du = shape(phi, theta + 0.01f) - p;
            // Phi is clamped so the step doesn't run past the bottom pole; there dv becomes zero
            // and the next check supplies the normal.
            glm::vec3 dv = shape(std::min(phi + 0.01f, kPi), theta) - p;
            glm::vec3 n = glm::cross(du, dv);
            // At the poles the neighbouring points coincide and the cross product vanishes, so the
            // normal is set straight up or down.
            if (glm::length(n) < 1e-8f) n = glm::vec3(0, r == 0 ? 1.f : -1.f, 0);
            n = glm::normalize(n);
            // Makes the normal face away from the lifted centre of the body.
            if (glm::dot(n, p - glm::vec3(0, radius * 0.35f, 0)) < 0) n = -n;
            Emit(p, n);
        }
    }
    const int row = segments + 1;
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            uint32_t a = base + r * row + s, b = a + row;
            Triangle(a, a + 1, b);
            Triangle(a + 1, b + 1, b);
        }
    }
    // Eyes and a shine spot on the front (+z) side; they keep their own colours under the tint.
    glm::mat4 saved = _transform;
    glm::u8vec4 savedColour = _colour;
    const float eyeY = radius * 0.75f, eyeZ = radius * 0.92f;
    for (float side : {-1.f, 1.f}) {
        // Each placement starts from saved, so the offsets don't add up from one eye to the next.
        SetTransform(saved * glm::translate(glm::mat4(1.f), glm::vec3(side * radius * 0.3f, eyeY, eyeZ)));
        SetColour({0.08f, 0.08f, 0.12f, 1.f});
        Ellipsoid(glm::vec3(radius * 0.1f, radius * 0.16f, radius * 0.06f), 6, 10);
    }
    SetTransform(saved *
                 glm::translate(glm::mat4(1.f), glm::vec3(-radius * 0.35f, radius * 1.05f, radius * 0.55f)));
    SetColour({1.f, 1.f, 1.f, 1.f});
    Ellipsoid(glm::vec3(radius * 0.12f, radius * 0.07f, radius * 0.08f), 4, 8);
    // Going through SetTransform restores the normal matrix as well as the transform.
    SetTransform(saved);
    _colour = savedColour;
    return *this;
}

// This and the Make functions below use a fresh builder, so the mesh is white, untransformed and
// on bone 0.
MeshData MeshBuilder::MakeBox(glm::vec3 size) {
    return MeshBuilder().Box(size).Take();
}
MeshData MeshBuilder::MakeSphere(float radius, int rings, int segments) {
    return MeshBuilder().Sphere(radius, rings, segments).Take();
}
MeshData MeshBuilder::MakeCapsule(float radius, float height) {
    return MeshBuilder().Capsule(radius, height).Take();
}
MeshData MeshBuilder::MakeCylinder(float radius, float height) {
    return MeshBuilder().Cylinder(radius, radius, height).Take();
}
MeshData MeshBuilder::MakePlane(float width, float depth, int cells) {
    return MeshBuilder().Plane(width, depth, cells).Take();
}
MeshData MeshBuilder::MakeJelly(float radius) {
    return MeshBuilder().Jelly(radius).Take();
}

// The shape is rotated about its own origin, then moved to centre, then placed by frame. The
// result replaces the current transform and stays until the next SetTransform or At.
MeshBuilder& MeshBuilder::At(const glm::mat4& frame, glm::vec3 centre, glm::vec3 euler) {
    return SetTransform(frame * glm::translate(glm::mat4(1.f), centre) *
                        glm::mat4_cast(glm::quat(glm::radians(euler))));
}

}  // namespace engine
