#pragma once
// Procedural meshes: boxes, spheres, capsules, cylinders and cones, ground planes and the
// blobby jelly body. Shapes are appended in the builder's current frame (transform, colour,
// bone), so composite models are a few lines each.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/render/MeshData.h"

namespace engine {

class MeshBuilder {
  public:
    MeshBuilder& SetTransform(const glm::mat4& transform);
    MeshBuilder& SetTransform(glm::vec3 centre, glm::quat rotation = glm::quat(1, 0, 0, 0));
    MeshBuilder& SetColour(glm::vec4 colour);
    MeshBuilder& SetBone(uint32_t bone);

    MeshBuilder& Box(glm::vec3 size);
    MeshBuilder& Sphere(float radius, int rings = 8, int segments = 12);
    // An ellipsoid: a sphere scaled per axis (normals corrected).
    MeshBuilder& Ellipsoid(glm::vec3 radii, int rings = 8, int segments = 12);
    // Along the local y axis, centred on the origin; total height includes the caps.
    MeshBuilder& Capsule(float radius, float height, int rings = 4, int segments = 12);
    // Along the local y axis from -height/2 to +height/2; topRadius 0 gives a cone.
    MeshBuilder& Cylinder(float bottomRadius, float topRadius, float height, int segments = 12);
    // A flat square in the xz plane facing +y, split into cells x cells quads.
    MeshBuilder& Plane(float width, float depth, int cells = 1);
    // A ground tile: a width x width square of cells x cells squares in two alternating colours.
    MeshBuilder& Checker(float width, int cells, glm::vec4 colourA, glm::vec4 colourB);
    // The hero's body: a soft blob with a flattened base, two eyes and a shine spot.
    MeshBuilder& Jelly(float radius);

    MeshData Take() { return std::move(_data); }

    static MeshData MakeBox(glm::vec3 size = glm::vec3(1));
    static MeshData MakeSphere(float radius = 0.5f, int rings = 12, int segments = 18);
    static MeshData MakeCapsule(float radius = 0.5f, float height = 2.f);
    static MeshData MakeCylinder(float radius = 0.5f, float height = 1.f);
    static MeshData MakePlane(float width = 1.f, float depth = 1.f, int cells = 1);
    static MeshData MakeJelly(float radius = 0.5f);

    // Places the next shape at `centre` (rotated by `euler` degrees) inside `frame`.
    MeshBuilder& At(const glm::mat4& frame, glm::vec3 centre, glm::vec3 euler = glm::vec3(0.f));

  private:
    void Emit(glm::vec3 p, glm::vec3 n);
    void Triangle(uint32_t a, uint32_t b, uint32_t c) {
        _data.indices.insert(_data.indices.end(), {a, b, c});
    }

    MeshData _data;
    glm::mat4 _transform{1.f};
    glm::mat3 _normalMatrix{1.f};
    glm::u8vec4 _colour{255, 255, 255, 255};
    uint32_t _bone = 0;
};

}  // namespace engine
