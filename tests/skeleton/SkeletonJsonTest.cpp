/*
 * Checks that SkeletonJson, driven through loadSkeleton, turns skeleton text into bones, slots,
 * skin attachments, events and animations. Each broken input must be refused with one log line
 * naming test.json and the reason, and features it does not play are skipped with one summarising
 * line. The shipped mascot must read with no log at all. Broken inputs are built from kSkeleton by
 * replaced, which swaps one substring.
 */
#include "skeleton/SkeletonJson.h"

#include <gtest/gtest.h>

#include "skeleton/SkeletonTestSupport.h"

namespace {

// The weighted mesh lists, for each vertex, a bone count and then bone index, x, y and weight for
// each bone: 5 + 9 + 5 = 19 numbers for three uv pairs.
const std::string kSkeleton = R"({
 "bones": [{"name": "root"}, {"name": "arm", "parent": "root", "length": 10}],
 "slots": [{"name": "body", "bone": "root", "attachment": "square", "color": "ff8000ff"},
           {"name": "limb", "bone": "arm", "attachment": "limb"}],
 "skins": {"default": {
   "body": {"square": {"width": 16, "height": 16}},
   "limb": {"limb": {"type": "skinnedmesh", "path": "strip", "uvs": [0,0, 1,0, 0,1], "triangles": [0,1,2],
            "vertices": [1, 0, 0, 0, 1,  2, 0, 1, 1, 0.5, 1, 2, 2, 0.5,  1, 1, 3, 3, 1]}}
 }},
 "events": {"hit": {"int": 3, "string": "ouch"}},
 "animations": {"go": {"events": [{"time": 0.5, "name": "hit"}, {"time": 0.7, "name": "hit", "string": "again"}]}}
})";

// Only the first occurrence is replaced. A missing substring fails the test and returns the text
// unchanged, so a stale case shows up.
std::string replaced(const std::string& find, const std::string& with) {
    std::string text = kSkeleton;
    size_t at = text.find(find);
    EXPECT_NE(at, std::string::npos) << find;
    return at == std::string::npos ? text : text.replace(at, find.size(), with);
}

TEST(SkeletonJson, ReadsBonesSlotsSkinEventsAndAnimations) {
    SkeletonHookScope scope;
    LoadedSkeleton loaded = loadSkeleton(kSkeleton);
    ASSERT_TRUE(loaded.data);
    const SkeletonData& data = *loaded.data;
    ASSERT_EQ(data.getBones().size(), 2u);
    EXPECT_EQ(data.getBones()[1].parentIndex, 0);
    EXPECT_FLOAT_EQ(data.getBones()[1].length, 10);
    ASSERT_EQ(data.getSlots().size(), 2u);
    const SlotData& body = data.getSlots()[0];
    EXPECT_FLOAT_EQ(body.r, 1);
    // The colour ff8000ff gives red 255/255, green 128/255, blue 0 and alpha 255/255.
    EXPECT_FLOAT_EQ(body.g, 128 / 255.0f);
    EXPECT_FLOAT_EQ(body.b, 0);
    EXPECT_FLOAT_EQ(body.a, 1);
    ASSERT_TRUE(body.attachment);
    EXPECT_EQ(body.attachment->getType(), AttachmentType::Region);
    ASSERT_TRUE(data.getSlots()[1].attachment);
    EXPECT_EQ(data.getSlots()[1].attachment->getType(), AttachmentType::WeightedMesh);
    // Attachments are looked up by slot index and name; limb exists only under slot 1.
    EXPECT_EQ(data.getAttachment(1, "limb"), data.getSlots()[1].attachment);
    EXPECT_EQ(data.getAttachment(0, "limb"), nullptr);

    const Animation* go = data.findAnimation("go");
    ASSERT_TRUE(go);
    // With no timelines, the duration is the time of the last event key.
    EXPECT_FLOAT_EQ(go->getDuration(), 0.7f);
    ASSERT_EQ(go->getEvents().size(), 2u);
    // A key starts from its event's values and may change them.
    EXPECT_EQ(go->getEvents()[0].data->name, "hit");
    EXPECT_EQ(go->getEvents()[0].intValue, 3);
    EXPECT_EQ(go->getEvents()[0].stringValue, "ouch");
    // The second key overrides the event's string.
    EXPECT_EQ(go->getEvents()[1].stringValue, "again");
    EXPECT_EQ(data.findAnimation("stop"), nullptr);
    EXPECT_TRUE(scope.log().empty());
}

TEST(SkeletonJson, RefusesBrokenSkeletonsWithOneLogLine) {
    SkeletonHookScope scope;
    struct Case {
        std::string text;
        const char* why;
    };
    // An anchor inside the go animation, used to insert timelines ahead of its events; the
    // top-level events object does not match because it opens with a brace.
    const std::string events = "\"events\": [{\"time\": 0.5";
    // Some reasons follow from counts. A bone count of 2 in the last vertex asks for 8 numbers
    // where 4 remain, and index 7 names no bone. As a plain mesh, the 19 numbers are read as
    // coordinates against 3 uv pairs. With only two slots, moving body by 2 leaves the order, and
    // listing limb's offset before body's breaks slot order.
    const Case cases[] = {
        {kSkeleton.substr(0, kSkeleton.size() / 2), "not JSON"},
        {"[1, 2]", "not an object"},
        {replaced("\"bones\"", "\"bonez\""), "no bones"},
        {replaced("\"parent\": \"root\"", "\"parent\": \"hip\""), "unknown parent \"hip\""},
        {replaced("\"length\": 10", "\"length\": \"10\""), "\"length\" is not a number"},
        {replaced("\"bone\": \"arm\"", "\"bone\": \"leg\""), "bone \"leg\" not found"},
        {replaced("ff8000ff", "ff80zzff"), "eight hexadecimal digits"},
        {replaced("\"body\": {\"square\"", "\"torso\": {\"square\""), "no such slot"},
        {replaced("\"square\": {\"width\"", "\"circle\": {\"width\""), "region \"circle\" is not in the atlas"},
        {replaced("\"path\": \"strip\"", "\"path\": \"rope\""), "region \"rope\" is not in the atlas"},
        {replaced("[0,0, 1,0, 0,1]", "[0,0, 1,0, 0]"), "odd number of uv"},
        {replaced("[0,0, 1,0, 0,1]", "[0,0, 1,0, 0,1, 1,1]"), "3 weighted vertices for 4 uv pairs"},
        {replaced("[0,1,2]", "[0,1,3]"), "triangle index outside"},
        {replaced("[0,1,2]", "[0,1]"), "multiple of three"},
        {replaced("1, 1, 3, 3, 1]", "2, 1, 3, 3, 1]"), "runs past the end"},
        {replaced("[1, 0, 0, 0, 1,", "[1, 7, 0, 0, 1,"), "bone that does not exist"},
        {replaced("[1, 0, 0, 0, 1,", "[1e30, 0, 0, 0, 1,"), "runs past the end"},
        {replaced("\"skinnedmesh\"", "\"mesh\""), "19 vertex coordinates for 6 uv"},
        {replaced("\"time\": 0.7, \"name\": \"hit\"", "\"time\": 0.7, \"name\": \"miss\""), "\"miss\" is not declared"},
        {replaced(events, "\"bones\": {\"leg\": {}}, " + events), "bone \"leg\": no such bone"},
        {replaced(events, "\"slots\": {\"tail\": {}}, " + events), "slot \"tail\": no such slot"},
        {replaced(events, "\"bones\": {\"arm\": {\"rotate\": [{\"time\": 0, \"curve\": \"bouncy\"}]}}, " + events),
         "\"curve\" is neither"},
        {replaced(events, "\"bones\": {\"arm\": {\"rotate\": [{\"curve\": [0, 1, \"x\", 1]}]}}, " + events),
         "four numbers"},
        {replaced(events, "\"drawOrder\": [{\"offsets\": [{\"slot\": \"body\", \"offset\": 2}]}], " + events),
         "moved outside the order"},
        {replaced(events, "\"drawOrder\": [{\"offsets\": [{\"slot\": \"body\", \"offset\": 1e30}]}], " + events),
         "moved outside the order"},
        {replaced(events, "\"drawOrder\": [{\"offsets\": [{\"slot\": \"limb\", \"offset\": -1}, "
                          "{\"slot\": \"body\", \"offset\": 1}]}], " + events),
         "not in slot order"},
    };
    for (const Case& c : cases) {
        capturedSkeletonLog().clear();
        // Each case must fail with exactly one log line naming the file and the reason.
        LoadedSkeleton loaded = loadSkeleton(c.text);
        EXPECT_FALSE(loaded.data) << c.why;
        ASSERT_EQ(scope.log().size(), 1u) << c.why;
        EXPECT_NE(scope.log()[0].find("test.json"), std::string::npos) << scope.log()[0];
        EXPECT_NE(scope.log()[0].find(c.why), std::string::npos) << scope.log()[0];
    }

    capturedSkeletonLog().clear();
    // Loaded only for its atlas, which SkeletonJson needs before it can be asked to read a missing
    // file.
    LoadedSkeleton loaded = loadSkeleton(kSkeleton);
    ASSERT_TRUE(loaded.atlas);
    EXPECT_FALSE(SkeletonJson(*loaded.atlas).readSkeletonDataFile("/nonexistent/mascot.json"));
    ASSERT_EQ(scope.log().size(), 1u);
    EXPECT_NE(scope.log()[0].find("/nonexistent/mascot.json"), std::string::npos);
}

TEST(SkeletonJson, SkipsWhatItDoesNotPlayInOneLogLine) {
    SkeletonHookScope scope;
    std::string text = replaced("\"bones\":", R"("ik": [{"name": "reach", "bones": ["arm"], "target": "root"}],
 "transform": [{"name": "follow"}],
 "bones":)");
    // "\"default\": {" is 12 characters and "\"go\": {" is 7, so each replace swaps exactly that
    // prefix for itself plus the extra members.
    text.replace(text.find("\"default\": {"), 12, R"("red": {"body": {"square": {}}}, "default": {
   "body": {"clip": {"type": "clipping", "end": "limb"}},)");
    text.replace(text.find("\"go\": {"), 7, R"("go": {"ffd": {"default": {}}, "bones": {"arm": {"shear": []}},)");
    LoadedSkeleton loaded = loadSkeleton(text);
    ASSERT_TRUE(loaded.data);
    // The clipping attachment is dropped, so the default skin has no "clip".
    EXPECT_EQ(loaded.data->getAttachment(0, "clip"), nullptr);
    // Every skipped feature, from constraints to skin and keys, is reported together in a single
    // line.
    ASSERT_EQ(scope.log().size(), 1u);
    const std::string& line = scope.log()[0];
    for (const char* what : {"test.json", "ik constraints", "transform constraints", "skin \"red\"",
                             "\"clipping\"", "\"ffd\" keys", "bone \"shear\" keys"})
        EXPECT_NE(line.find(what), std::string::npos) << what << " in " << line;
}

TEST(SkeletonJson, ReadsTheMascot) {
    SkeletonHookScope scope;
    LoadedSkeleton mascot = loadMascot();
    ASSERT_TRUE(mascot.data);
    const SkeletonData& data = *mascot.data;
    ASSERT_EQ(data.getBones().size(), 3u);
    ASSERT_EQ(data.getSlots().size(), 3u);
    int additive = 0, weighted = 0;
    for (const SlotData& slot : data.getSlots()) {
        // Counts slots by blending flag and attachment kind; the mascot has exactly one additive
        // slot and one weighted mesh.
        additive += slot.additiveBlending;
        ASSERT_TRUE(slot.attachment) << slot.name;
        weighted += slot.attachment->getType() == AttachmentType::WeightedMesh;
    }
    EXPECT_EQ(additive, 1);
    EXPECT_EQ(weighted, 1);
    ASSERT_TRUE(data.findAnimation("idle"));
    EXPECT_FLOAT_EQ(data.findAnimation("idle")->getDuration(), 1.0f);
    const Animation* wave = data.findAnimation("wave");
    ASSERT_TRUE(wave);
    ASSERT_EQ(wave->getEvents().size(), 1u);
    EXPECT_FALSE(wave->getEvents()[0].stringValue.empty());
    // The message is only built when the check fails, which means the log has a line, so index 0
    // exists.
    EXPECT_TRUE(scope.log().empty()) << scope.log()[0];
}

}  // namespace
