/*
 * Builds attachment geometry and maps it into world space. A region attachment computes its four
 * corners in bone space, and their page uvs, once at construction. A mesh converts its
 * region-relative uvs into page uvs at construction. At draw time, computeWorldVertices runs each
 * stored point through the slot bone's affine transform; for a weighted mesh, it sums each
 * vertex's position under each of its bones by weight. Textured attachments keep a pointer to
 * their atlas region and reach the page through it.
 */
#include "skeleton/Attachment.h"

#include <cmath>

#include "skeleton/Skeleton.h"
#include "skeleton/SkeletonAtlas.h"

namespace {

// Each corner's value is the offset of its x in an eight-float array, with y right after it.
enum Corner { BottomLeft = 0, TopLeft = 2, TopRight = 4, BottomRight = 6 };

void setCorner(float* pairs, Corner corner, float x, float y) {
    pairs[corner] = x;
    pairs[corner + 1] = y;
}

// Local points of a bone's space into world space.
void transformPoints(const Bone& bone, const float* local, int count, float* world) {
    for (int i = 0; i < count; ++i) {
        float x = local[2 * i], y = local[2 * i + 1];
        // The world position is (a·x + b·y + worldX, c·x + d·y + worldY): the bone's 2×2 matrix
        // plus its world position.
        world[2 * i] = x * bone.getA() + y * bone.getB() + bone.getWorldX();
        world[2 * i + 1] = x * bone.getC() + y * bone.getD() + bone.getWorldY();
    }
}

}  // namespace

RegionAttachment::RegionAttachment(const std::string& name, const AtlasRegion& region, float x, float y,
                                   float rotation, float scaleX, float scaleY, float width, float height)
    : Attachment(name, AttachmentType::Region), m_region(&region) {
    // The packed picture lost its blank border; place what is left where it
    // sat inside the whole picture, so trimmed and untrimmed exports line up.
    float wholeWidth = float(region.originalWidth > 0 ? region.originalWidth : region.width);
    float wholeHeight = float(region.originalHeight > 0 ? region.originalHeight : region.height);
    float left = -width / 2, bottom = -height / 2, right = width / 2, top = height / 2;
    // A zero picture size leaves the edges at ±width/2 and ±height/2.
    if (wholeWidth > 0) {
        // Example: width 100, from a 200-pixel picture trimmed to 100 pixels at offset 50, gives
        // left -25 and right 25, the middle half.
        left += region.offsetX / wholeWidth * width;
        right = left + region.width / wholeWidth * width;
    }
    if (wholeHeight > 0) {
        bottom += region.offsetY / wholeHeight * height;
        top = bottom + region.height / wholeHeight * height;
    }
    float radians = rotation * 3.14159265358979323846f / 180.0f;
    float cosine = std::cos(radians), sine = std::sin(radians);
    // Each corner is scaled, then rotated about the attachment's centre, then moved to (x, y).
    auto place = [&](Corner corner, float px, float py) {
        px *= scaleX;
        py *= scaleY;
        setCorner(m_offset, corner, px * cosine - py * sine + x, px * sine + py * cosine + y);
    };
    place(BottomLeft, left, bottom);
    place(TopLeft, left, top);
    place(TopRight, right, top);
    place(BottomRight, right, bottom);

    // Page v grows downwards, so the picture's top edge is at v. A region
    // packed turned counter-clockwise has its top edge along the page's left.
    if (region.rotate) {
        setCorner(m_uvs, BottomLeft, region.u2, region.v2);
        setCorner(m_uvs, TopLeft, region.u, region.v2);
        setCorner(m_uvs, TopRight, region.u, region.v);
        setCorner(m_uvs, BottomRight, region.u2, region.v);
    } else {
        setCorner(m_uvs, BottomLeft, region.u, region.v2);
        setCorner(m_uvs, TopLeft, region.u, region.v);
        setCorner(m_uvs, TopRight, region.u2, region.v);
        setCorner(m_uvs, BottomRight, region.u2, region.v2);
    }
}

void RegionAttachment::computeWorldVertices(const Slot& slot, float* worldVertices) const {
    transformPoints(slot.getBone(), m_offset, 4, worldVertices);
}

const AtlasPage& RegionAttachment::getPage() const { return *m_region->page; }

MeshAttachment::MeshAttachment(const std::string& name, const AtlasRegion& region, std::vector<float> regionUVs,
                               std::vector<unsigned short> triangles, std::vector<float> vertices)
    : Attachment(name, AttachmentType::Mesh),
      m_region(&region),
      m_triangles(std::move(triangles)),
      m_vertices(std::move(vertices)) {
    // The uvs are converted once, from region fractions to page coordinates, so drawing can use
    // them directly.
    computeUVs(regionUVs);
}

MeshAttachment::MeshAttachment(const std::string& name, const AtlasRegion& region, std::vector<float> regionUVs,
                               std::vector<unsigned short> triangles, std::vector<int> boneCounts,
                               std::vector<int> boneIndices, std::vector<float> weights)
    : Attachment(name, AttachmentType::WeightedMesh),
      m_region(&region),
      m_triangles(std::move(triangles)),
      m_boneCounts(std::move(boneCounts)),
      m_boneIndices(std::move(boneIndices)),
      m_weights(std::move(weights)) {
    computeUVs(regionUVs);
}

void MeshAttachment::computeUVs(const std::vector<float>& regionUVs) {
    // Mesh uvs are fractions of the whole region, (0, 0) at its top-left.
    const AtlasRegion& r = *m_region;
    float width = r.u2 - r.u, height = r.v2 - r.v;
    // resize zero-fills, so a trailing value without a pair stays at 0.
    m_uvs.resize(regionUVs.size());
    for (size_t i = 0; i + 1 < regionUVs.size(); i += 2) {
        float s = regionUVs[i], t = regionUVs[i + 1];
        if (r.rotate) {
            // A rotated region lies turned on the page, so s and t swap roles and s is flipped;
            // for example, (0, 0) maps to (u, v2).
            m_uvs[i] = r.u + t * width;
            m_uvs[i + 1] = r.v + (1 - s) * height;
        } else {
            m_uvs[i] = r.u + s * width;
            m_uvs[i + 1] = r.v + t * height;
        }
    }
}

void MeshAttachment::computeWorldVertices(const Slot& slot, float* worldVertices) const {
    if (getType() == AttachmentType::Mesh) {
        // An unweighted mesh follows only the slot's bone, as a region does.
        transformPoints(slot.getBone(), m_vertices.data(), getVertexCount(), worldVertices);
        return;
    }
    const std::vector<Bone>& bones = slot.getSkeleton().getBones();
    // bone and weight are cursors through the flattened per-bone data of all vertices; weight
    // advances three floats (x, y, weight) per bone.
    size_t bone = 0, weight = 0;
    for (size_t v = 0; v < m_boneCounts.size(); ++v) {
        float wx = 0, wy = 0;
        for (int n = 0; n < m_boneCounts[v]; ++n, ++bone, weight += 3) {
            const Bone& b = bones[size_t(m_boneIndices[bone])];
            float x = m_weights[weight], y = m_weights[weight + 1], w = m_weights[weight + 2];
            // Each bone sees the vertex at its own local (x, y), and the transformed positions are
            // blended by weight.
            wx += (x * b.getA() + y * b.getB() + b.getWorldX()) * w;
            wy += (x * b.getC() + y * b.getD() + b.getWorldY()) * w;
        }
        worldVertices[2 * v] = wx;
        worldVertices[2 * v + 1] = wy;
    }
}

const AtlasPage& MeshAttachment::getPage() const { return *m_region->page; }

void BoundingBoxAttachment::computeWorldVertices(const Slot& slot, float* worldVertices) const {
    // This is the same transform as an unweighted mesh; worldVertices must hold 2 × getVertexCount
    // floats.
    transformPoints(slot.getBone(), m_vertices.data(), getVertexCount(), worldVertices);
}
