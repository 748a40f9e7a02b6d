#pragma once
// The baked crowd animation: one skeleton, its clips sampled into bone matrices per frame,
// and the meshes (bodies and hand-held attachments) that play them. Built by tools/crowdbake,
// read by the crowd renderer.
//
// File format ("GCRB", version 1), little-endian, no padding:
//   char[4] magic "GCRB"; u32 version; u32 boneCount; u32 clipCount; u32 rowCount; u32 meshCount
//   bones  x boneCount: u8 nameLength, name bytes; i32 parent (-1 for the root);
//                       f32[16] bind pose, bone to model space, column-major
//   clips  x clipCount: u8 nameLength, name bytes; u32 frameCount; f32 framesPerSecond;
//                       u32 flags (bit 0: loops); u32 firstRow
//   palette: rowCount x boneCount x f32[12]: for each sampled frame (a row) and bone, the
//            bone-to-model matrix as its top three rows (row-major 3x4)
//   meshes x meshCount: u8 nameLength, name bytes; u32 flags (bit 0: attachment);
//                       i32 preferred bone (attachments: the bone it is made for, else -1);
//                       u32 vertexCount; u32 indexCount;
//                       vertices x vertexCount: f32[3] position, f32[3] normal, u8[4] colour, u32 bone
//                       indices x indexCount: u32
//   u32 FNV-1a hash of every byte before it
// A vertex lies in the local space of its bone, so skinning is one matrix per vertex: the
// bone-to-model matrix of the frame. Attachment vertices lie in the local space of whatever
// bone they are attached to at run time.
#include <glm/glm.hpp>

#include <string>
#include <vector>

#include "engine/render/MeshData.h"

namespace engine {

struct CrowdBone {
    std::string name;
    int parent = -1;
    glm::mat4 bindPose{1.f};
};

struct CrowdClip {
    std::string name;
    int frameCount = 1;
    float framesPerSecond = 30.f;
    bool loops = true;
    int firstRow = 0;
};

struct CrowdMesh {
    std::string name;
    bool attachment = false;
    int preferredBone = -1;
    MeshData data;
};

struct CrowdBake {
    std::vector<CrowdBone> bones;
    std::vector<CrowdClip> clips;
    // rowCount x boneCount x 3 vec4 (the rows of each 3x4 bone-to-model matrix).
    std::vector<glm::vec4> palette;
    std::vector<CrowdMesh> meshes;

    int RowCount() const { return bones.empty() ? 0 : int(palette.size() / (bones.size() * 3)); }
    int BoneIndex(const std::string& name) const;
    int MeshIndex(const std::string& name) const;
    glm::mat4 BoneMatrix(int row, int bone) const;
    void SetBoneMatrix(int row, int bone, const glm::mat4& m);
};

class CrowdBakeFile {
  public:
    static constexpr unsigned kVersion = 1;
    // Both return false with a reason in `error`; Read leaves `out` untouched on failure.
    static bool Write(const std::string& path, const CrowdBake& bake, std::string* error = nullptr);
    static bool Read(const std::string& path, CrowdBake& out, std::string* error = nullptr);
    static bool Parse(const std::vector<unsigned char>& bytes, CrowdBake& out, std::string* error = nullptr);
    static std::vector<unsigned char> Serialise(const CrowdBake& bake);
};

}  // namespace engine
