#pragma once
// Meshes on the GPU. Many meshes share one vertex and one index buffer (drawn with a base
// vertex), so switching meshes costs no buffer binds. Attributes 0-3 are the vertex
// (position, normal, colour, bone); the caller binds its per-instance attributes from 4 on.
#include <epoxy/gl.h>

#include <vector>

#include "engine/render/MeshData.h"

namespace engine {

struct GpuMeshRange {
    GLint baseVertex = 0;
    GLsizei indexCount = 0;
    size_t firstIndex = 0;
    float radius = 1.f;
};

class GpuMeshSet {
  public:
    GpuMeshSet() = default;
    ~GpuMeshSet();
    GpuMeshSet(const GpuMeshSet&) = delete;
    GpuMeshSet& operator=(const GpuMeshSet&) = delete;

    // Uploads all meshes at once (replacing earlier ones); returns false without GL.
    bool Upload(const std::vector<const MeshData*>& meshes);
    void Release();
    bool Ready() const { return _vao != 0; }

    // Binds the shared VAO; the instance buffer's attributes are set by the caller.
    void Bind() const { glBindVertexArray(_vao); }
    size_t Count() const { return _ranges.size(); }
    void DrawInstanced(size_t mesh, GLsizei instances) const;

  private:
    GLuint _vao = 0, _vbo = 0, _ebo = 0;
    std::vector<GpuMeshRange> _ranges;
};

}  // namespace engine
