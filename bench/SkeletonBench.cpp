// One frame of a skeleton's animation without drawing: the track update, the
// pose, world transforms and the world vertices of every attachment, on a
// generated 30-bone skeleton with four 40-vertex weighted meshes and one
// region. The counter allocs_after_first_frame counts heap allocations made
// by frames after the first (a steady frame should make none).

#include "skeleton/AnimationState.h"
#include "skeleton/Skeleton.h"
#include "skeleton/SkeletonAtlas.h"
#include "skeleton/SkeletonJson.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "AllocationCounter.h"

namespace {

// Each of the four meshes has two rows of kMeshColumns vertices, and a vertex is weighted to three
// bones.
constexpr int kBones = 30;
constexpr int kMeshes = 4;
constexpr int kMeshColumns = 20;  // two rows of 20: 40 vertices

// One 256x256 page with two regions: strip (64x256), which the meshes name as their path, and
// badge (32x32), used for the region attachment.
const char* const kAtlas = "page.png\nsize: 256,256\nstrip\n xy: 0, 0\n size: 64, 256\n"
                           "badge\n xy: 64, 0\n size: 32, 32\n";

// std::to_string prints six decimals, so 0.5 becomes 0.500000, which is still a valid JSON number.
std::string number(double value) { return std::to_string(value); }

// A tree of bones (bone i hangs from (i - 1) / 2), every one rotated,
// moved and scaled by Bézier keys in a looping 1 s animation with an event.
std::string generatedSkeleton() {
    // Parent (i - 1) / 2 makes a binary tree: b1 and b2 hang from b0, b3 and b4 from b1, and so
    // on. The rotation i * 11 % 90 gives, for example, 99 % 90 = 9 for b9.
    std::string json = "{\"bones\": [{\"name\": \"b0\"}";
    for (int i = 1; i < kBones; ++i)
        json += ", {\"name\": \"b" + std::to_string(i) + "\", \"parent\": \"b" + std::to_string((i - 1) / 2) +
                "\", \"x\": 12, \"rotation\": " + number(i * 11 % 90) + "}";
    json += "], \"slots\": [";
    // All four mesh slots sit on b0 with the attachment m, and the badge slot sits on b3.
    for (int m = 0; m < kMeshes; ++m)
        json += "{\"name\": \"mesh" + std::to_string(m) + "\", \"bone\": \"b0\", \"attachment\": \"m\"}, ";
    json += "{\"name\": \"badge\", \"bone\": \"b3\", \"attachment\": \"badge\"}]";
    json += ", \"skins\": {\"default\": {\"badge\": {\"badge\": {}}";
    for (int m = 0; m < kMeshes; ++m) {
        std::string uvs, vertices, triangles;
        // The uv pair is (row, column / 19), so column 19 reaches 1.0. The vertex x is column × 3
        // and the vertex y is row × 8 − 4, either −4 or 4.
        for (int v = 0; v < 2 * kMeshColumns; ++v) {
            int column = v % kMeshColumns, row = v / kMeshColumns;
            uvs += (v ? ", " : "") + number(row) + ", " + number(column / double(kMeshColumns - 1));
            // Three bones a vertex, along the branch the mesh follows.
            int bone = (m * 7 + column) % kBones;
            // Each vertex starts with its bone count, 3, followed by three groups of bone, x, y
            // and weight. The weights are 0.5, 0.25 and 0.25, which sum to 1. For mesh 3 at column
            // 19, bone is (21 + 19) % 30 = 10, giving bones 10, 13 and 16.
            vertices += (v ? ", " : "") + std::string("3");
            for (int k = 0; k < 3; ++k)
                vertices += ", " + std::to_string((bone + k * 3) % kBones) + ", " + number(column * 3.0) + ", " +
                            number(row * 8.0 - 4) + ", " + number(k == 0 ? 0.5 : 0.25);
        }
        // Each of the 19 quads between adjacent columns becomes two triangles, (a, b, d) and (b,
        // e, d), which makes 38 triangles and 114 indices for each mesh.
        for (int c = 0; c + 1 < kMeshColumns; ++c) {
            int a = c, b = c + 1, d = c + kMeshColumns, e = c + 1 + kMeshColumns;
            triangles += std::string(c ? ", " : "") + std::to_string(a) + ", " + std::to_string(b) + ", " +
                         std::to_string(d) + ", " + std::to_string(b) + ", " + std::to_string(e) + ", " +
                         std::to_string(d);
        }
        json += ", \"mesh" + std::to_string(m) + "\": {\"m\": {\"type\": \"skinnedmesh\", \"path\": \"strip\", " +
                "\"uvs\": [" + uvs + "], \"triangles\": [" + triangles + "], \"vertices\": [" + vertices + "]}}";
    }
    json += "}}, \"events\": {\"beat\": {\"string\": \"b\"}}, \"animations\": {\"sway\": {\"bones\": {";
    // Every key except the last of each timeline carries this four-number curve; the closing key
    // at time 1 has none.
    const std::string curve = ", \"curve\": [0.25, 0, 0.75, 1]";
    for (int i = 0; i < kBones; ++i) {
        // The peak angle at 0.5 s is 5 + i % 7, so it ranges from 5 to 11 degrees.
        std::string angle = number(5 + i % 7);
        json += std::string(i ? ", " : "") + "\"b" + std::to_string(i) + "\": {" +
                "\"rotate\": [{\"time\": 0, \"angle\": 0" + curve + "}, {\"time\": 0.5, \"angle\": " + angle +
                curve + "}, {\"time\": 1, \"angle\": 0}], " +
                "\"translate\": [{\"time\": 0, \"x\": 0, \"y\": 0" + curve + "}, {\"time\": 1, \"x\": 2, \"y\": 1}], " +
                "\"scale\": [{\"time\": 0, \"x\": 1, \"y\": 1" + curve + "}, {\"time\": 1, \"x\": 1.1, \"y\": 0.9}]}";
    }
    json += "}, \"slots\": {\"badge\": {\"color\": [{\"time\": 0, \"color\": \"ffffffff\"}, "
            "{\"time\": 1, \"color\": \"ff000080\"}]}}, \"events\": [{\"time\": 0.5, \"name\": \"beat\"}]}}}";
    return json;
}

void BM_SkeletonFrame(benchmark::State& state) {
    // The atlas is given an empty directory. If either the atlas or the skeleton data fails to
    // load, the benchmark is skipped rather than run on nothing.
    auto atlas = SkeletonAtlas::createFromText(kAtlas, "", "bench.atlas");
    auto data = atlas ? SkeletonJson(*atlas).readSkeletonData(generatedSkeleton(), "bench.json") : nullptr;
    if (!data) {
        state.SkipWithError("the generated skeleton did not load");
        return;
    }
    Skeleton skeleton(*data);
    AnimationState animation;
    animation.setListener([](AnimationState&, int, AnimationState::EventType, const SkeletonEvent*, int) {});
    animation.setAnimation(0, *data->findAnimation("sway"), true);
    // The buffer holds 80 floats, an x and a y for each of a mesh's 40 vertices; this is more than
    // the region attachment's four corners need.
    std::vector<float> vertices(size_t(2 * 2 * kMeshColumns));
    float checksum = 0;
    auto frame = [&] {
        // Each frame advances 1/60 s, so the looping 1 s animation wraps every 60 frames and
        // passes its beat event at frame 30.
        animation.update(1 / 60.0f);
        animation.apply(skeleton);
        skeleton.updateWorldTransform();
        for (const Slot* slot : skeleton.getDrawOrder()) {
            const Attachment* attachment = slot->getAttachment();
            if (!attachment) continue;
            // The generated skeleton attaches only the badge region and the four skinned meshes,
            // so the else branch handles the meshes.
            if (attachment->getType() == AttachmentType::Region)
                static_cast<const RegionAttachment*>(attachment)->computeWorldVertices(*slot, vertices.data());
            else
                static_cast<const MeshAttachment*>(attachment)->computeWorldVertices(*slot, vertices.data());
            // Folding the first coordinate of each attachment into checksum keeps the vertex work
            // from being optimised away.
            checksum += vertices[0];
        }
    };
    // The first frame runs untimed and uncounted, so any allocations it makes are left out of the
    // counter.
    frame();
    long allocations = 0;
    for (auto _ : state) {
        long before = g_allocations.load();
        frame();
        allocations += g_allocations.load() - before;
    }
    benchmark::DoNotOptimize(checksum);
    // This is the total over all timed frames, not an average per frame.
    state.counters["allocs_after_first_frame"] = double(allocations);
    state.counters["bones"] = double(skeleton.getBones().size());
}

}  // namespace

BENCHMARK(BM_SkeletonFrame)->Unit(benchmark::kMicrosecond);
