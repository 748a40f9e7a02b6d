/*
 * Packs several meshes into one vertex and one index buffer and draws each by its position in the
 * uploaded list. Upload copies the data and records a range per mesh; after Bind, DrawInstanced
 * turns one range into one draw call. Release drops buffers and ranges together, so old mesh
 * numbers end with it.
 */
#include "engine/render/GpuMesh.h"

#include <cstddef>

namespace engine {

GpuMeshSet::~GpuMeshSet() {
    Release();
}

void GpuMeshSet::Release() {
    if (_ebo) glDeleteBuffers(1, &_ebo);
    if (_vbo) glDeleteBuffers(1, &_vbo);
    if (_vao) glDeleteVertexArrays(1, &_vao);
    _vao = _vbo = _ebo = 0;
    _ranges.clear();
}

bool GpuMeshSet::Upload(const std::vector<const MeshData*>& meshes) {
    Release();
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
    for (const MeshData* m : meshes) {
        GpuMeshRange r;
        // Indices stay local to their mesh and GL adds baseVertex. After a first mesh of 24
        // vertices and 36 indices, the second gets baseVertex 24 and firstIndex 36.
        r.baseVertex = GLint(vertices.size());
        r.firstIndex = indices.size();
        r.indexCount = GLsizei(m->indices.size());
        r.radius = m->BoundingRadius();
        vertices.insert(vertices.end(), m->vertices.begin(), m->vertices.end());
        indices.insert(indices.end(), m->indices.begin(), m->indices.end());
        _ranges.push_back(r);
    }
    glGenVertexArrays(1, &_vao);
    glBindVertexArray(_vao);
    glGenBuffers(1, &_vbo);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(MeshVertex)), vertices.data(),
                 GL_STATIC_DRAW);
    glGenBuffers(1, &_ebo);
    // The VAO stores this binding, so it must already be bound here.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    const GLsizei stride = sizeof(MeshVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    // Normalised: a colour byte of 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, colour)));
    glEnableVertexAttribArray(3);
    glVertexAttribIPointer(3, 1, GL_UNSIGNED_INT, stride,
                           reinterpret_cast<void*>(offsetof(MeshVertex, bone)));
    glBindVertexArray(0);
    return true;
}

// Needs Bind first, and mesh below Count().
void GpuMeshSet::DrawInstanced(size_t mesh, GLsizei instances) const {
    const GpuMeshRange& r = _ranges[mesh];
    // The offset is in bytes: firstIndex 36 becomes 144.
    glDrawElementsInstancedBaseVertex(GL_TRIANGLES, r.indexCount, GL_UNSIGNED_INT,
                                      reinterpret_cast<void*>(r.firstIndex * sizeof(uint32_t)), instances,
                                      r.baseVertex);
}

}  // namespace engine
