/*
 * Tests the skeleton runtime's world math: bone transforms under turns, flips, scale and rotation
 * inheritance and the y-down switch; restoring the setup pose; region corners and UVs; and
 * weighted mesh vertices. Every test opens a SkeletonHookScope so the process-wide hooks and
 * y-down switch are put back afterwards. It then loads data from JSON text against the test atlas,
 * builds a Skeleton and calls updateWorldTransform before reading any world value.
 */
#include "skeleton/Skeleton.h"

#include <gtest/gtest.h>

#include "skeleton/SkeletonTestSupport.h"

namespace {

// Builds a root bone and a child parented to it, pasting each pose text in as raw JSON members;
// every call passes at least one member, such as "x": 0, to follow the comma after the name.
std::string boneSkeleton(const std::string& rootPose, const std::string& childPose) {
    return R"({"bones": [{"name": "root", )" + rootPose + R"(}, {"name": "child", "parent": "root", )" + childPose +
           "}]}";
}

// Both world coordinates are checked to within 1e-4, which leaves room for the float error of sine
// and cosine at 90 degrees.
void expectPoint(const Bone& bone, float x, float y) {
    EXPECT_NEAR(bone.getWorldX(), x, 1e-4);
    EXPECT_NEAR(bone.getWorldY(), y, 1e-4);
}

TEST(Skeleton, WorldTransformsFollowTurnsFlipsAndTheYDownSwitch) {
    SkeletonHookScope scope;
    struct Case {
        const char* root;
        const char* child;
        bool flipX, flipY, yDown;
        float x, y;
    };
    // Worked cases: a root turned 90 maps the child's local (50, 0) to (0, 50), and y-down negates
    // y. flipX negates x and flipY negates y, while flipY together with y-down cancels back to
    // (50, 20). With root scaleX 2 and a 90 turn, the child's x of 3 becomes 6 and then turns to
    // (0, 6).
    const Case cases[] = {
        // A root turned 90 degrees puts a child at x = length straight up (or down on screen).
        {"\"rotation\": 90", "\"x\": 50, \"length\": 20", false, false, false, 0, 50},
        {"\"rotation\": 90", "\"x\": 50, \"length\": 20", false, false, true, 0, -50},
        {"\"x\": 0", "\"x\": 50, \"y\": 20", false, false, false, 50, 20},
        {"\"x\": 0", "\"x\": 50, \"y\": 20", true, false, false, -50, 20},
        {"\"x\": 0", "\"x\": 50, \"y\": 20", false, true, false, 50, -20},
        {"\"x\": 0", "\"x\": 50, \"y\": 20", true, true, false, -50, -20},
        {"\"x\": 0", "\"x\": 50, \"y\": 20", false, true, true, 50, 20},
        // The root's own position is mirrored too.
        {"\"x\": 5, \"y\": 7", "\"x\": 1", true, false, true, -6, -7},
        // Scale passes down; a child that does not inherit it keeps its own.
        {"\"scaleX\": 2, \"rotation\": 90", "\"x\": 3", false, false, false, 0, 6},
        {"\"scaleX\": 3", "\"inheritScale\": false, \"x\": 1", false, false, false, 3, 0},
    };
    // Each case loads fresh data and a new Skeleton, so no pose or flip carries over from the
    // previous case.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.root) + " / " + c.child);
        LoadedSkeleton loaded = loadSkeleton(boneSkeleton(c.root, c.child));
        ASSERT_TRUE(loaded.data);
        Skeleton skeleton(*loaded.data);
        // The y-down switch is static on Bone and is set before updateWorldTransform, the call
        // whose results these cases check.
        Bone::setYDown(c.yDown);
        skeleton.flipX = c.flipX;
        skeleton.flipY = c.flipY;
        skeleton.updateWorldTransform();
        // Bones keep their JSON order, so index 1 is the child.
        expectPoint(skeleton.getBones()[1], c.x, c.y);
    }
}

// The child's position still turns with the root, so local (10, 0) lands at (0, 10). Its axis a =
// 1, c = 0 shows its own rotation stays unturned.
TEST(Skeleton, ChildrenThatDoNotInheritRotationKeepTheirOwn) {
    SkeletonHookScope scope;
    LoadedSkeleton loaded = loadSkeleton(
        boneSkeleton("\"rotation\": 90", "\"x\": 10, \"inheritRotation\": false, \"rotation\": 0"));
    ASSERT_TRUE(loaded.data);
    Skeleton skeleton(*loaded.data);
    skeleton.updateWorldTransform();
    const Bone& child = skeleton.getBones()[1];
    expectPoint(child, 0, 10);
    EXPECT_NEAR(child.getA(), 1, 1e-6);
    EXPECT_NEAR(child.getC(), 0, 1e-6);
}

// Checks that setToSetupPose undoes changes to bone fields, slot color, attachment and draw order.
// Fields absent from the JSON come back as defaults: y 0 and scaleX 1.
TEST(Skeleton, SetupPoseRestoresBonesSlotsAndDrawOrder) {
    SkeletonHookScope scope;
    const std::string json = R"({"bones": [{"name": "root", "x": 4, "rotation": 30, "scaleY": 2}],
      "slots": [{"name": "a", "bone": "root", "attachment": "square", "color": "80808080"},
                {"name": "b", "bone": "root"}],
      "skins": {"default": {"a": {"square": {}}}}})";
    LoadedSkeleton loaded = loadSkeleton(json);
    ASSERT_TRUE(loaded.data);
    Skeleton skeleton(*loaded.data);
    Bone& root = *skeleton.getRootBone();
    Slot& a = *skeleton.findSlot("a");
    const Attachment* square = a.getAttachment();
    ASSERT_TRUE(square);
    EXPECT_EQ(skeleton.findSlot("b")->getAttachment(), nullptr);

    // Every pose field is set to 9, a value unlike any setup value, so each one's restoration is
    // visible.
    root.x = root.y = root.rotation = root.scaleX = root.scaleY = 9;
    a.r = a.g = a.b = a.a = 0;
    a.setAttachment(nullptr);
    // The draw order is given as slot indices; {1, 0} puts slot b first.
    skeleton.setDrawOrder({1, 0});
    EXPECT_EQ(skeleton.getDrawOrder()[0], skeleton.findSlot("b"));

    skeleton.setToSetupPose();
    EXPECT_FLOAT_EQ(root.x, 4);
    EXPECT_FLOAT_EQ(root.y, 0);
    EXPECT_FLOAT_EQ(root.rotation, 30);
    EXPECT_FLOAT_EQ(root.scaleX, 1);
    EXPECT_FLOAT_EQ(root.scaleY, 2);
    // The color text "80808080" gives 128 for each channel, read as 128 / 255.
    EXPECT_FLOAT_EQ(a.r, 128 / 255.0f);
    EXPECT_FLOAT_EQ(a.a, 128 / 255.0f);
    EXPECT_EQ(a.getAttachment(), square);
    EXPECT_EQ(skeleton.getDrawOrder()[0], &a);
    // Looking up a bone name that does not exist gives nullptr rather than failing.
    EXPECT_EQ(skeleton.findBone("nose"), nullptr);
}

TEST(Skeleton, RegionCornersAndUVsMatchHandComputedValues) {
    SkeletonHookScope scope;
    struct Case {
        const char* bone;
        const char* attachment;
        float corners[8];  // bottom-left, top-left, top-right, bottom-right
        float uvs[8];
    };
    const Case cases[] = {
        // Turned bone: world = (10 - y, 20 + x) of the attachment's corners
        // (-5, -5), (-5, 5), (15, 5), (15, -5).
        {"\"x\": 10, \"y\": 20, \"rotation\": 90",
         "\"path\": \"square\", \"x\": 5, \"width\": 20, \"height\": 10",
         {15, 15, 5, 15, 5, 35, 15, 35},
         {0, 10 / 32.0f, 0, 0, 20 / 64.0f, 0, 20 / 64.0f, 10 / 32.0f}},
        // Turned and stretched attachment: (-20, -5) turned 90 is (5, -20).
        {"\"x\": 0", "\"path\": \"square\", \"rotation\": 90, \"scaleX\": 2, \"width\": 20, \"height\": 10",
         {5, -20, -5, -20, -5, 20, 5, 20},
         {0, 10 / 32.0f, 0, 0, 20 / 64.0f, 0, 20 / 64.0f, 10 / 32.0f}},
        // A trimmed picture covers only the part of the whole that was kept:
        // x from -20 + 3 to that + 30, y from -10 + 4 to that + 10.
        {"\"x\": 0", "\"path\": \"trimmed\", \"width\": 40, \"height\": 20",
         {-17, -6, -17, 4, 13, 4, 13, -6},
         {0, 26 / 32.0f, 0, 16 / 32.0f, 30 / 64.0f, 16 / 32.0f, 30 / 64.0f, 26 / 32.0f}},
        // A turned picture's top edge lies along the page's left side.
        {"\"x\": 0", "\"path\": \"turned\", \"width\": 8, \"height\": 16",
         {-4, -8, -4, 8, 4, 8, 4, -8},
         {48 / 64.0f, 8 / 32.0f, 32 / 64.0f, 8 / 32.0f, 32 / 64.0f, 0, 48 / 64.0f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attachment);
        // One slot on the root shows attachment "r" from the default skin, built from the case's
        // attachment fields.
        std::string json = std::string(R"({"bones": [{"name": "root", )") + c.bone + R"(}],
          "slots": [{"name": "s", "bone": "root", "attachment": "r"}],
          "skins": {"default": {"s": {"r": {)" + c.attachment + "}}}}}";
        LoadedSkeleton loaded = loadSkeleton(json);
        ASSERT_TRUE(loaded.data);
        Skeleton skeleton(*loaded.data);
        skeleton.updateWorldTransform();
        const Slot& slot = skeleton.getSlots()[0];
        ASSERT_TRUE(slot.getAttachment());
        ASSERT_EQ(slot.getAttachment()->getType(), AttachmentType::Region);
        auto& region = static_cast<const RegionAttachment&>(*slot.getAttachment());
        // The region points at a page owned by loaded.atlas, which stays alive until the end of
        // each iteration.
        EXPECT_EQ(&region.getPage(), loaded.atlas->getPages()[0].get());
        float world[8];
        // Corners come out through the slot's bone world transform as four x, y pairs in the order
        // given in the case struct.
        region.computeWorldVertices(slot, world);
        for (int i = 0; i < 8; ++i) {
            EXPECT_NEAR(world[i], c.corners[i], 1e-4) << "corner value " << i;
            EXPECT_NEAR(region.getUVs()[i], c.uvs[i], 1e-6) << "uv value " << i;
        }
    }
}

// Bones: b1 at (10, 0) turned 90 degrees, b2 at (0, 20) stretched twice in x.
// b1 maps (x, y) to (10 - y, x); b2 maps it to (2x, 20 + y).
const std::string kMeshes = R"({
 "bones": [{"name": "root"}, {"name": "b1", "parent": "root", "x": 10, "rotation": 90},
           {"name": "b2", "parent": "root", "y": 20, "scaleX": 2}],
 "slots": [{"name": "weighted", "bone": "root", "attachment": "w"},
           {"name": "plain", "bone": "b1", "attachment": "p"}],
 "skins": {"default": {
   "weighted": {"w": {"type": "skinnedmesh", "path": "turned", "uvs": [0, 0, 1, 0, 1, 1],
     "triangles": [0, 1, 2],
     "vertices": [2, 1, 4, 0, 0.25, 2, 3, 1, 0.75,  1, 1, 0, 5, 1,  1, 2, -1, -1, 1]}},
   "plain": {"p": {"type": "mesh", "path": "square", "uvs": [0, 0, 1, 1], "triangles": [],
     "vertices": [2, 3, 0, 0]}}
 }}})";

// Shows that each mesh vertex is the weighted sum of its bones' transforms, with and without
// y-down.
TEST(Skeleton, MeshVerticesAreWeightedSumsOfTheirBonesTransforms) {
    SkeletonHookScope scope;
    LoadedSkeleton loaded = loadSkeleton(kMeshes);
    ASSERT_TRUE(loaded.data);
    Skeleton skeleton(*loaded.data);
    // The same skeleton is reused for both passes, switching y-down before each
    // updateWorldTransform.
    for (bool yDown : {false, true}) {
        SCOPED_TRACE(yDown ? "y down" : "y up");
        Bone::setYDown(yDown);
        skeleton.updateWorldTransform();
        // Y-down mirrors only y, so the odd indices of each expected pair are negated.
        float mirror = yDown ? -1 : 1;

        auto& weighted = static_cast<const MeshAttachment&>(*skeleton.getSlots()[0].getAttachment());
        ASSERT_EQ(weighted.getVertexCount(), 3);
        float world[6];
        // The weighted vertex list reads: bone count, then bone index, x, y, weight for each bone.
        // The first vertex has b1 at (4, 0) with weight 0.25 and b2 at (3, 1) with weight 0.75.
        weighted.computeWorldVertices(skeleton.getSlots()[0], world);
        // 0.25 (10, 4) + 0.75 (6, 21); (10 - 5, 0); (-2, 19).
        const float expected[6] = {7, 16.75f, 5, 0, -2, 19};
        for (int i = 0; i < 6; ++i) EXPECT_NEAR(world[i], i % 2 ? mirror * expected[i] : expected[i], 1e-4) << i;

        auto& plain = static_cast<const MeshAttachment&>(*skeleton.getSlots()[1].getAttachment());
        EXPECT_EQ(plain.getType(), AttachmentType::Mesh);
        float plainWorld[4];
        // The plain mesh sits on b1, so (2, 3) maps to (10 - 3, 2) = (7, 2) and (0, 0) to (10, 0).
        plain.computeWorldVertices(skeleton.getSlots()[1], plainWorld);
        EXPECT_NEAR(plainWorld[0], 7, 1e-4);
        EXPECT_NEAR(plainWorld[1], mirror * 2, 1e-4);
        EXPECT_NEAR(plainWorld[2], 10, 1e-4);
        EXPECT_NEAR(plainWorld[3], 0, 1e-4);
    }
    // Mesh uvs are fractions of the picture; on a turned region the
    // picture's top-left corner is the page's bottom-left of the region.
    auto& weighted = static_cast<const MeshAttachment&>(*skeleton.getSlots()[0].getAttachment());
    // The mesh uvs (0, 0), (1, 0), (1, 1) on the turned region land at page (32, 8), (32, 0) and
    // (48, 0), divided by the 64 by 32 page.
    const float uvs[6] = {32 / 64.0f, 8 / 32.0f, 32 / 64.0f, 0, 48 / 64.0f, 0};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(weighted.getUVs()[size_t(i)], uvs[i], 1e-6) << i;
    auto& plain = static_cast<const MeshAttachment&>(*skeleton.getSlots()[1].getAttachment());
    // The plain mesh's uv (1, 1) on the square region maps to the region's far corner, (20, 10) on
    // the page.
    EXPECT_NEAR(plain.getUVs()[2], 20 / 64.0f, 1e-6);
    EXPECT_NEAR(plain.getUVs()[3], 10 / 32.0f, 1e-6);
}

}  // namespace
