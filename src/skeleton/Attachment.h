#pragma once
// What a slot can show: a textured region, a textured mesh whose vertices
// follow one bone or several bones by weight, or a bounding box (kept for
// hit tests, never drawn). Attachments belong to their skeleton data; the
// textured ones point into the atlas they were read with.

#include <string>
#include <vector>

struct AtlasPage;
struct AtlasRegion;
class Slot;

enum class AttachmentType { Region, BoundingBox, Mesh, WeightedMesh };

class Attachment {
public:
    virtual ~Attachment() = default;
    const std::string& getName() const { return m_name; }
    AttachmentType getType() const { return m_type; }

protected:
    Attachment(const std::string& name, AttachmentType type) : m_name(name), m_type(type) {}

private:
    std::string m_name;
    AttachmentType m_type;
};

// A rectangle of picture placed in its bone's space: centred on (x, y), turned
// by rotation degrees and scaled, width by height units when whole. The four
// corners come in the order bottom-left, top-left, top-right, bottom-right,
// in the y-up sense of the bone's space.
class RegionAttachment : public Attachment {
public:
    RegionAttachment(const std::string& name, const AtlasRegion& region, float x, float y,
                     float rotation, float scaleX, float scaleY, float width, float height);

    // Eight floats: x, y of each corner in world space.
    void computeWorldVertices(const Slot& slot, float* worldVertices) const;
    // Eight floats: u, v of each corner in page texture coordinates.
    const float* getUVs() const { return m_uvs; }
    const AtlasRegion& getRegion() const { return *m_region; }
    const AtlasPage& getPage() const;

private:
    const AtlasRegion* m_region;
    float m_offset[8];  // the corners in the bone's space
    float m_uvs[8];
};

// A triangle mesh. Triangles index vertices (not floats): vertex i sits at
// floats 2i and 2i+1 of the world vertices and of the uvs. An unweighted
// mesh's vertices are in its slot's bone space; a weighted one's vertex is
// the weighted sum of its position as seen from each of its bones.
class MeshAttachment : public Attachment {
public:
    // Unweighted: vertices are x, y pairs in the slot's bone space.
    MeshAttachment(const std::string& name, const AtlasRegion& region, std::vector<float> regionUVs,
                   std::vector<unsigned short> triangles, std::vector<float> vertices);
    // Weighted: for each vertex, boneCounts holds how many bones it follows;
    // boneIndices and weights (x, y, weight per bone) hold them one after another.
    MeshAttachment(const std::string& name, const AtlasRegion& region, std::vector<float> regionUVs,
                   std::vector<unsigned short> triangles, std::vector<int> boneCounts,
                   std::vector<int> boneIndices, std::vector<float> weights);

    int getVertexCount() const { return int(m_uvs.size() / 2); }
    // 2 × getVertexCount floats.
    void computeWorldVertices(const Slot& slot, float* worldVertices) const;
    const std::vector<float>& getUVs() const { return m_uvs; }
    const std::vector<unsigned short>& getTriangles() const { return m_triangles; }
    const AtlasRegion& getRegion() const { return *m_region; }
    const AtlasPage& getPage() const;

private:
    void computeUVs(const std::vector<float>& regionUVs);

    const AtlasRegion* m_region;
    std::vector<float> m_uvs;
    std::vector<unsigned short> m_triangles;
    std::vector<float> m_vertices;  // unweighted
    std::vector<int> m_boneCounts;  // weighted
    std::vector<int> m_boneIndices;
    std::vector<float> m_weights;
};

// A polygon in its slot's bone space.
class BoundingBoxAttachment : public Attachment {
public:
    BoundingBoxAttachment(const std::string& name, std::vector<float> vertices)
        : Attachment(name, AttachmentType::BoundingBox), m_vertices(std::move(vertices)) {}
    int getVertexCount() const { return int(m_vertices.size() / 2); }
    void computeWorldVertices(const Slot& slot, float* worldVertices) const;

private:
    std::vector<float> m_vertices;
};
