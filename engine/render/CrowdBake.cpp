/*
 * Holds the lookups and bone palette access of a crowd bake, and turns a bake into a checksummed
 * binary file and back. Serialise writes a header, bones, clips, palette and meshes in that order,
 * then a hash of everything before it. Parse checks the hash first, then reads the same sequence,
 * testing counts and indices against each other as it goes. Both sides must change together,
 * because the format has no field tags or section offsets to resynchronise on.
 */
#include "engine/render/CrowdBake.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

namespace engine {

namespace {

// 32-bit FNV-1a: it xors each byte in before multiplying, so the order of bytes matters. It
// detects accidental damage only.
uint32_t Fnv1a(const unsigned char* data, size_t size) {
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < size; ++i) {
        h ^= data[i];
        h *= 16777619u;
    }
    return h;
}

// Appends values as their raw memory, so the file takes on this machine's byte order and, for
// vertices, the exact layout of MeshVertex.
class Writer {
  public:
    std::vector<unsigned char> bytes;
    template <typename T>
    void Put(const T& v) {
        const auto* p = reinterpret_cast<const unsigned char*>(&v);
        bytes.insert(bytes.end(), p, p + sizeof(T));
    }
    void PutBytes(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        bytes.insert(bytes.end(), b, b + n);
    }
    // The length is a single byte, so a 300-byte name is cut to its first 255 bytes; the same
    // limit must apply to both the length and the data.
    void PutName(const std::string& s) {
        Put(uint8_t(std::min<size_t>(s.size(), 255)));
        PutBytes(s.data(), std::min<size_t>(s.size(), 255));
    }
};

// Reads from borrowed memory, which must outlive the reader. A read that doesn't fit returns false
// and leaves the position alone.
class Reader {
  public:
    Reader(const unsigned char* data, size_t size) : _data(data), _size(size) {}
    template <typename T>
    bool Get(T& v) {
        // _pos never exceeds _size, so this subtraction cannot wrap, whereas _pos + sizeof(T)
        // compared with _size could in principle overflow.
        if (_size - _pos < sizeof(T)) return false;
        std::memcpy(&v, _data + _pos, sizeof(T));
        _pos += sizeof(T);
        return true;
    }
    bool GetBytes(void* out, size_t n) {
        if (_size - _pos < n) return false;
        std::memcpy(out, _data + _pos, n);
        _pos += n;
        return true;
    }
    bool GetName(std::string& s) {
        uint8_t n = 0;
        if (!Get(n)) return false;
        s.resize(n);
        return GetBytes(s.data(), n);
    }
    size_t Remaining() const { return _size - _pos; }

  private:
    const unsigned char* _data;
    size_t _size;
    size_t _pos = 0;
};

// Returns false in every case, so a caller can report and leave in one statement; `error` may be
// null.
bool Fail(std::string* error, const char* why) {
    if (error) *error = why;
    return false;
}

// Limits that keep a damaged file from asking for absurd allocations.
constexpr uint32_t kMaxBones = 256, kMaxClips = 256, kMaxRows = 1 << 16, kMaxMeshes = 1024;
// Also bounds the indices, at three times this number per mesh.
constexpr uint32_t kMaxVertices = 1 << 22;

}  // namespace

int CrowdBake::BoneIndex(const std::string& name) const {
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == name) return int(i);
    return -1;
}

int CrowdBake::MeshIndex(const std::string& name) const {
    for (size_t i = 0; i < meshes.size(); ++i)
        if (meshes[i].name == name) return int(i);
    return -1;
}

// Each bone takes three vec4s, the upper rows of its matrix. With 10 bones, row 2 and bone 5 start
// at (2 * 10 + 5) * 3 = 75. The fourth row isn't stored and comes from the identity as 0, 0, 0, 1.
// Neither index is checked.
glm::mat4 CrowdBake::BoneMatrix(int row, int bone) const {
    const glm::vec4* r = &palette[(size_t(row) * bones.size() + size_t(bone)) * 3];
    glm::mat4 m(1.f);
    for (int i = 0; i < 3; ++i)
        for (int c = 0; c < 4; ++c) m[c][i] = r[i][c];
    return m;
}

// The stride depends on bones.size(), so the bones must be complete before the first call; adding
// one later would shift the meaning of stored entries. The palette grows to whole rows: with 10
// bones, writing row 2 needs 3 * 10 * 3 = 90 entries, and new ones are zero until set.
void CrowdBake::SetBoneMatrix(int row, int bone, const glm::mat4& m) {
    size_t need = (size_t(row) + 1) * bones.size() * 3;
    if (palette.size() < need) palette.resize(need, glm::vec4(0.f));
    glm::vec4* r = &palette[(size_t(row) * bones.size() + size_t(bone)) * 3];
    for (int i = 0; i < 3; ++i) r[i] = glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]);
}

std::vector<unsigned char> CrowdBakeFile::Serialise(const CrowdBake& bake) {
    Writer w;
    w.PutBytes("GCRB", 4);
    w.Put(uint32_t(kVersion));
    w.Put(uint32_t(bake.bones.size()));
    w.Put(uint32_t(bake.clips.size()));
    w.Put(uint32_t(bake.RowCount()));
    w.Put(uint32_t(bake.meshes.size()));
    for (const CrowdBone& b : bake.bones) {
        w.PutName(b.name);
        w.Put(int32_t(b.parent));
        w.PutBytes(&b.bindPose[0][0], sizeof(float) * 16);
    }
    for (const CrowdClip& c : bake.clips) {
        w.PutName(c.name);
        w.Put(uint32_t(c.frameCount));
        w.Put(c.framesPerSecond);
        w.Put(uint32_t(c.loops ? 1 : 0));
        w.Put(uint32_t(c.firstRow));
    }
    // Reads RowCount() * bones * 3 entries straight from the palette, so it must hold at least
    // that many.
    w.PutBytes(bake.palette.data(), size_t(bake.RowCount()) * bake.bones.size() * 3 * sizeof(glm::vec4));
    for (const CrowdMesh& m : bake.meshes) {
        w.PutName(m.name);
        w.Put(uint32_t(m.attachment ? 1 : 0));
        w.Put(int32_t(m.preferredBone));
        w.Put(uint32_t(m.data.vertices.size()));
        w.Put(uint32_t(m.data.indices.size()));
        w.PutBytes(m.data.vertices.data(), m.data.vertices.size() * sizeof(MeshVertex));
        w.PutBytes(m.data.indices.data(), m.data.indices.size() * sizeof(uint32_t));
    }
    // The hash is computed before Put appends it, so it covers every earlier byte and not itself.
    w.Put(Fnv1a(w.bytes.data(), w.bytes.size()));
    // A member isn't moved implicitly on return; without std::move the whole buffer would be
    // copied.
    return std::move(w.bytes);
}

bool CrowdBakeFile::Write(const std::string& path, const CrowdBake& bake, std::string* error) {
    std::vector<unsigned char> bytes = Serialise(bake);
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) return Fail(error, "cannot open the file for writing");
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!f) return Fail(error, "write failed");
    return true;
}

bool CrowdBakeFile::Read(const std::string& path, CrowdBake& out, std::string* error) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return Fail(error, "cannot open the file");
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    return Parse(bytes, out, error);
}

bool CrowdBakeFile::Parse(const std::vector<unsigned char>& bytes, CrowdBake& out, std::string* error) {
    // 28 bytes are the 4-byte magic, the version, four counts and the trailing hash. This also
    // keeps the size - 4 below from wrapping.
    if (bytes.size() < 28) return Fail(error, "file too short");
    uint32_t stored = 0;
    std::memcpy(&stored, bytes.data() + bytes.size() - 4, 4);
    if (stored != Fnv1a(bytes.data(), bytes.size() - 4)) return Fail(error, "checksum mismatch");
    // The reader stops short of the hash, so the final check for leftover bytes can demand exactly
    // zero.
    Reader r(bytes.data(), bytes.size() - 4);
    char magic[4];
    uint32_t version = 0, boneCount = 0, clipCount = 0, rowCount = 0, meshCount = 0;
    r.GetBytes(magic, 4);
    if (std::memcmp(magic, "GCRB", 4) != 0) return Fail(error, "not a crowd bake file");
    if (!r.Get(version) || version != kVersion) return Fail(error, "unsupported version");
    if (!r.Get(boneCount) || !r.Get(clipCount) || !r.Get(rowCount) || !r.Get(meshCount))
        return Fail(error, "truncated header");
    // A bake needs at least one bone, but may have no clips, rows or meshes.
    if (boneCount == 0 || boneCount > kMaxBones || clipCount > kMaxClips || rowCount > kMaxRows ||
        meshCount > kMaxMeshes)
        return Fail(error, "header out of range");

    // Filled locally and moved to `out` only at the end, so a failed parse leaves the caller's
    // bake untouched.
    CrowdBake bake;
    bake.bones.resize(boneCount);
    for (CrowdBone& b : bake.bones) {
        int32_t parent = 0;
        if (!r.GetName(b.name) || !r.Get(parent) || !r.GetBytes(&b.bindPose[0][0], sizeof(float) * 16))
            return Fail(error, "truncated bones");
        // -1 is accepted as no parent. A parent may come later in the list than its child, as
        // order isn't checked.
        if (parent < -1 || parent >= int32_t(boneCount)) return Fail(error, "bad bone parent");
        b.parent = parent;
    }
    bake.clips.resize(clipCount);
    for (CrowdClip& c : bake.clips) {
        uint32_t frames = 0, flags = 0, first = 0;
        if (!r.GetName(c.name) || !r.Get(frames) || !r.Get(c.framesPerSecond) || !r.Get(flags) ||
            !r.Get(first))
            return Fail(error, "truncated clips");
        // The sum is 64-bit so a huge first row can't wrap past the test. With 100 rows, first 90
        // and 10 frames pass, 11 fail. The negated comparison also rejects a NaN rate.
        if (frames == 0 || uint64_t(first) + frames > rowCount || !(c.framesPerSecond > 0))
            return Fail(error, "clip outside the palette");
        c.frameCount = int(frames);
        c.loops = (flags & 1) != 0;
        c.firstRow = int(first);
    }
    size_t paletteEntries = size_t(rowCount) * boneCount * 3;
    // Compared before resizing, so a header that promises more palette than the file holds fails
    // without the allocation.
    if (r.Remaining() < paletteEntries * sizeof(glm::vec4)) return Fail(error, "truncated palette");
    bake.palette.resize(paletteEntries);
    r.GetBytes(bake.palette.data(), paletteEntries * sizeof(glm::vec4));
    bake.meshes.resize(meshCount);
    for (CrowdMesh& m : bake.meshes) {
        uint32_t flags = 0, vertexCount = 0, indexCount = 0;
        int32_t preferred = -1;
        if (!r.GetName(m.name) || !r.Get(flags) || !r.Get(preferred) || !r.Get(vertexCount) ||
            !r.Get(indexCount))
            return Fail(error, "truncated mesh header");
        if (vertexCount > kMaxVertices || indexCount > kMaxVertices * 3) return Fail(error, "mesh too large");
        // Covers both arrays at once, which is why the two GetBytes calls below can go unchecked.
        if (r.Remaining() < size_t(vertexCount) * sizeof(MeshVertex) + size_t(indexCount) * 4)
            return Fail(error, "truncated mesh");
        m.attachment = (flags & 1) != 0;
        m.preferredBone = preferred;
        m.data.vertices.resize(vertexCount);
        m.data.indices.resize(indexCount);
        r.GetBytes(m.data.vertices.data(), size_t(vertexCount) * sizeof(MeshVertex));
        r.GetBytes(m.data.indices.data(), size_t(indexCount) * 4);
        // Checked here once, so code that uses a parsed mesh can index its vertices and bones
        // without testing.
        for (uint32_t i : m.data.indices)
            if (i >= vertexCount) return Fail(error, "index outside the mesh");
        for (const MeshVertex& v : m.data.vertices)
            if (v.bone >= boneCount) return Fail(error, "vertex bound to a missing bone");
    }
    if (r.Remaining() != 0) return Fail(error, "trailing bytes");
    out = std::move(bake);
    return true;
}

}  // namespace engine
