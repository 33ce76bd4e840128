/*
 * Reads a skeleton JSON text into SkeletonData, resolving region and mesh attachments against an
 * atlas. SkeletonJson parses the text into a document, then a SkeletonJsonReader fills the data
 * section by section in a fixed order: bones, slots, default skin, events, animations. That order
 * matters because each section looks up names from the sections before it. The first problem is
 * recorded and false unwinds the whole read, so the result is null and the problem is logged and
 * kept in m_error. Parts this runtime does not play are gathered as a sorted set of descriptions
 * and logged once after a successful read.
 */
#include "skeleton/SkeletonJson.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>

#include "skeleton/SkeletonAtlas.h"
#include "skeleton/SkeletonHooks.h"
#include "utils/StringUtils.h"
#include "utils/json/JsonDocument.h"

namespace {

// Both JSON number kinds count as numbers; integers are read through asFloat where a float is
// wanted.
bool isNumber(const JsonValue& value) { return value.type() == JSON_INT || value.type() == JSON_FLOAT; }

// Rejects NaN and infinities as well as fractions; callers still range-check before converting to
// an integer.
bool isWhole(float value) { return std::isfinite(value) && std::floor(value) == value; }

}  // namespace

// One read of one file. Every check answers false after recording the first
// problem, so a section stops at the first thing wrong in it.
class SkeletonJsonReader {
public:
    // The reader keeps references only: the atlas and the data it fills must outlive it.
    SkeletonJsonReader(const SkeletonAtlas& atlas, SkeletonData& data) : m_atlas(atlas), m_data(data) {}

    // Answers false after the first problem, and error() then names that problem with its
    // location.
    bool read(JsonValue root);
    const std::string& error() const { return m_error; }
    const std::set<std::string>& skipped() const { return m_skipped; }

private:
    // Only the first message is kept, so the error names where the read first went wrong, even if
    // unwinding code calls fail again.
    bool fail(const std::string& where, const std::string& what) {
        if (m_error.empty()) m_error = where + ": " + what;
        return false;
    }
    // A set, so each skipped kind is reported once however often it appears.
    void skip(const std::string& what) { m_skipped.insert(what); }

    // Members of an object; a missing or null member gives the default, one
    // of another kind is an error.
    bool number(const JsonValue& object, const char* key, float fallback, float& out, const std::string& where);
    bool integer(const JsonValue& object, const char* key, int fallback, int& out, const std::string& where);
    bool text(const JsonValue& object, const char* key, const std::string& fallback, std::string& out,
              const std::string& where);
    bool flag(const JsonValue& object, const char* key, bool fallback, bool& out, const std::string& where);
    bool color(const JsonValue& object, const char* key, float* rgba, const std::string& where);
    bool curve(const JsonValue& frame, Curve& out, const std::string& where);
    bool numbers(const JsonValue& object, const char* key, std::vector<float>& out, const std::string& where);
    bool container(const JsonValue& value, JsonType type, const std::string& where);

    bool readBones(JsonValue bones);
    bool readSlots(JsonValue slots);
    bool readSkins(JsonValue skins);
    bool readAttachment(int slotIndex, JsonValue map, const std::string& where);
    bool readMesh(const std::string& name, const AtlasRegion& region, JsonValue map, bool weighted,
                  std::unique_ptr<Attachment>& out, const std::string& where);
    bool readEvents(JsonValue events);
    bool readAnimations(JsonValue animations);
    bool readBoneTimelines(JsonValue bones, std::vector<std::unique_ptr<Timeline>>& timelines, float& duration,
                           const std::string& where);
    bool readSlotTimelines(JsonValue slots, std::vector<std::unique_ptr<Timeline>>& timelines, float& duration,
                           const std::string& where);
    bool readEventKeys(JsonValue keys, std::vector<SkeletonEvent>& events, float& duration,
                       const std::string& where);
    bool readDrawOrder(JsonValue keys, std::vector<std::unique_ptr<Timeline>>& timelines, float& duration,
                       const std::string& where);
    // Each frame's values are the members named by keys (fallback when
    // absent), or with null keys the four channels of its "color".
    bool readCurveFrames(JsonValue frames, CurveTimeline& timeline, const char* const* keys, int count,
                         float fallback, float& duration, const std::string& where);

    const SkeletonAtlas& m_atlas;
    SkeletonData& m_data;
    std::string m_error;
    std::set<std::string> m_skipped;
};

bool SkeletonJsonReader::container(const JsonValue& value, JsonType type, const std::string& where) {
    if (value.type() == type) return true;
    // Only arrays and objects are checked here; any type other than an array is reported as "not
    // an object".
    return fail(where, type == JSON_ARRAY ? "not an array" : "not an object");
}

bool SkeletonJsonReader::number(const JsonValue& object, const char* key, float fallback, float& out,
                                const std::string& where) {
    JsonValue value = object.child(key);
    // out is set to the fallback before the type check, so it holds a value even when the call
    // fails.
    out = fallback;
    // A missing member and an explicit null are treated the same way.
    if (value.type() == JSON_NULL) return true;
    if (!isNumber(value)) return fail(where, std::string("\"") + key + "\" is not a number");
    out = value.asFloat();
    return true;
}

bool SkeletonJsonReader::integer(const JsonValue& object, const char* key, int fallback, int& out,
                                 const std::string& where) {
    float value;
    // The type check goes through number, so a string or a boolean fails here just as it does for
    // floats.
    if (!number(object, key, float(fallback), value, where)) return false;
    // Once the type is known to be numeric, the value is read again through asIntOr with the same
    // fallback.
    out = object.child(key).asIntOr(fallback);
    return true;
}

bool SkeletonJsonReader::text(const JsonValue& object, const char* key, const std::string& fallback,
                              std::string& out, const std::string& where) {
    JsonValue value = object.child(key);
    out = fallback;
    if (value.type() == JSON_NULL) return true;
    if (value.type() != JSON_STRING) return fail(where, std::string("\"") + key + "\" is not a text");
    out = value.asString();
    return true;
}

bool SkeletonJsonReader::flag(const JsonValue& object, const char* key, bool fallback, bool& out,
                              const std::string& where) {
    JsonValue value = object.child(key);
    out = fallback;
    if (value.type() == JSON_NULL) return true;
    if (value.type() != JSON_BOOL) return fail(where, std::string("\"") + key + "\" is not true or false");
    out = value.asBool();
    return true;
}

bool SkeletonJsonReader::color(const JsonValue& object, const char* key, float* rgba, const std::string& where) {
    std::string hex;
    // A missing colour is opaque white.
    if (!text(object, key, "ffffffff", hex, where)) return false;
    bool ok = hex.size() == 8 && std::all_of(hex.begin(), hex.end(), [](char c) { return std::isxdigit(
                                                                              static_cast<unsigned char>(c)); });
    // parseHexUInt runs only after the length and digit checks pass.
    uint32_t packed = ok ? parseHexUInt(hex, ok) : 0;
    if (!ok) return fail(where, std::string("\"") + key + "\" is not eight hexadecimal digits");
    // Bytes are read from high to low as red, green, blue and alpha. For example, "ff000080" gives
    // r 1, g 0, b 0 and a 128/255, about 0.5.
    for (int i = 0; i < 4; ++i) rgba[i] = float((packed >> (24 - 8 * i)) & 0xff) / 255.0f;
    return true;
}

bool SkeletonJsonReader::curve(const JsonValue& frame, Curve& out, const std::string& where) {
    JsonValue value = frame.child("curve");
    // Reset first, so both a missing curve and "linear" leave a default-constructed curve.
    out = Curve();
    if (value.type() == JSON_NULL) return true;
    if (value.type() == JSON_STRING && value.asString() == "stepped") {
        out.kind = Curve::Stepped;
        return true;
    }
    if (value.type() == JSON_STRING && value.asString() == "linear") return true;
    // An array of any other length falls through to the error at the end.
    if (value.type() == JSON_ARRAY && value.childCount() == 4) {
        float c[4];
        for (int i = 0; i < 4; ++i) {
            if (!isNumber(value.at(i))) return fail(where, "a Bézier curve needs four numbers");
            c[i] = value.at(i).asFloat();
        }
        out.kind = Curve::Bezier;
        out.cx1 = c[0];
        out.cy1 = c[1];
        out.cx2 = c[2];
        out.cy2 = c[3];
        return true;
    }
    return fail(where, "\"curve\" is neither \"stepped\" nor four numbers");
}

bool SkeletonJsonReader::numbers(const JsonValue& object, const char* key, std::vector<float>& out,
                                 const std::string& where) {
    // Cleared up front so a missing member gives an empty list.
    out.clear();
    JsonValue list = object.child(key);
    if (list.type() == JSON_NULL) return true;
    if (list.type() != JSON_ARRAY) return fail(where, std::string("\"") + key + "\" is not an array");
    out.reserve(size_t(list.childCount()));
    for (JsonValue v = list.firstChild(); v.isValid(); v = v.nextSibling()) {
        if (!isNumber(v)) return fail(where, std::string("\"") + key + "\" holds something not a number");
        out.push_back(v.asFloat());
    }
    return true;
}

bool SkeletonJsonReader::read(JsonValue root) {
    if (!container(root, JSON_OBJECT, "root")) return false;
    // Constraint sections are only noted as skipped; their content is not examined.
    for (const char* section : {"ik", "transform", "path"})
        if (root.child(section).childCount() > 0) skip(std::string(section) + " constraints");
    // A skeleton needs at least one bone; readBones then checks that the section is an array.
    if (root.child("bones").childCount() == 0) return fail("bones", "the skeleton has no bones");
    // Order matters: slots name bones, skins name slots, and animations name bones, slots, events
    // and default-skin attachments. The && stops at the first section that fails.
    return readBones(root.child("bones")) && readSlots(root.child("slots")) && readSkins(root.child("skins")) &&
           readEvents(root.child("events")) && readAnimations(root.child("animations"));
}

bool SkeletonJsonReader::readBones(JsonValue bones) {
    if (!container(bones, JSON_ARRAY, "bones")) return false;
    m_data.m_bones.reserve(size_t(bones.childCount()));
    for (JsonValue map = bones.firstChild(); map.isValid(); map = map.nextSibling()) {
        // Until the name is read, the bone's position in the list identifies it in messages.
        std::string where = "bone " + std::to_string(m_data.m_bones.size());
        if (!container(map, JSON_OBJECT, where)) return false;
        BoneData bone;
        if (!text(map, "name", "", bone.name, where)) return false;
        if (bone.name.empty()) return fail(where, "no name");
        where = "bone \"" + bone.name + "\"";
        std::string parent;
        if (!text(map, "parent", "", parent, where)) return false;
        if (!parent.empty()) {
            // Parents come first, so a parent not yet read is unknown.
            bone.parentIndex = m_data.findBoneIndex(parent);
            if (bone.parentIndex < 0) return fail(where, "unknown parent \"" + parent + "\"");
        }
        // The defaults are the identity pose: scales 1, everything else 0, and both inherit flags
        // on.
        if (!number(map, "length", 0, bone.length, where) || !number(map, "x", 0, bone.x, where) ||
            !number(map, "y", 0, bone.y, where) || !number(map, "rotation", 0, bone.rotation, where) ||
            !number(map, "scaleX", 1, bone.scaleX, where) || !number(map, "scaleY", 1, bone.scaleY, where) ||
            !flag(map, "inheritScale", true, bone.inheritScale, where) ||
            !flag(map, "inheritRotation", true, bone.inheritRotation, where))
            return false;
        m_data.m_bones.push_back(bone);
    }
    return true;
}

bool SkeletonJsonReader::readSlots(JsonValue slots) {
    // Slots, skins, events and animations are optional; only bones are required.
    if (slots.type() == JSON_NULL) return true;
    if (!container(slots, JSON_ARRAY, "slots")) return false;
    for (JsonValue map = slots.firstChild(); map.isValid(); map = map.nextSibling()) {
        std::string where = "slot " + std::to_string(m_data.m_slots.size());
        if (!container(map, JSON_OBJECT, where)) return false;
        SlotData slot;
        if (!text(map, "name", "", slot.name, where)) return false;
        if (slot.name.empty()) return fail(where, "no name");
        where = "slot \"" + slot.name + "\"";
        std::string bone;
        if (!text(map, "bone", "", bone, where)) return false;
        // A missing bone member gives an empty name, which no bone has because readBones rejects
        // empty names, so it fails here.
        slot.boneIndex = m_data.findBoneIndex(bone);
        if (slot.boneIndex < 0) return fail(where, "bone \"" + bone + "\" not found");
        float rgba[4];
        if (!color(map, "color", rgba, where) || !text(map, "attachment", "", slot.attachmentName, where) ||
            !flag(map, "additive", false, slot.additiveBlending, where))
            return false;
        slot.r = rgba[0];
        slot.g = rgba[1];
        slot.b = rgba[2];
        slot.a = rgba[3];
        m_data.m_slots.push_back(slot);
    }
    return true;
}

bool SkeletonJsonReader::readSkins(JsonValue skins) {
    if (skins.type() == JSON_NULL) return true;
    if (!container(skins, JSON_OBJECT, "skins")) return false;
    for (JsonValue skin = skins.firstChild(); skin.isValid(); skin = skin.nextSibling()) {
        // Only the default skin is read; other skins are noted as skipped.
        if (skin.name() != "default") {
            skip("skin \"" + skin.name() + "\"");
            continue;
        }
        if (!container(skin, JSON_OBJECT, "skin \"default\"")) return false;
        for (JsonValue slotMap = skin.firstChild(); slotMap.isValid(); slotMap = slotMap.nextSibling()) {
            std::string where = "skin \"default\", slot \"" + slotMap.name() + "\"";
            int slotIndex = m_data.findSlotIndex(slotMap.name());
            // The slot must exist before its type is checked.
            if (slotIndex < 0) return fail(where, "no such slot");
            if (!container(slotMap, JSON_OBJECT, where)) return false;
            for (JsonValue map = slotMap.firstChild(); map.isValid(); map = map.nextSibling())
                if (!readAttachment(slotIndex, map, where + ", attachment \"" + map.name() + "\"")) return false;
        }
    }
    // Setup attachments are resolved after the skins are read. A name not in the default skin
    // leaves the slot's attachment null, so the slot shows nothing.
    for (size_t i = 0; i < m_data.m_slots.size(); ++i) {
        SlotData& slot = m_data.m_slots[i];
        if (!slot.attachmentName.empty()) slot.attachment = m_data.getAttachment(int(i), slot.attachmentName);
    }
    return true;
}

bool SkeletonJsonReader::readAttachment(int slotIndex, JsonValue map, const std::string& where) {
    if (!container(map, JSON_OBJECT, where)) return false;
    std::string name = map.name(), type, path;
    // The attachment is stored under its key. The atlas region looked up is "path", else "name",
    // else the key.
    if (!text(map, "type", "region", type, where) || !text(map, "name", name, path, where) ||
        !text(map, "path", path, path, where))
        return false;
    std::unique_ptr<Attachment> attachment;
    if (type == "boundingbox") {
        std::vector<float> vertices;
        if (!numbers(map, "vertices", vertices, where)) return false;
        // Coordinates come in x, y pairs.
        if (vertices.size() % 2 != 0) return fail(where, "an odd number of vertex coordinates");
        attachment = std::make_unique<BoundingBoxAttachment>(name, std::move(vertices));
    } else if (type == "region" || type == "mesh" || type == "skinnedmesh" || type == "weightedmesh") {
        const AtlasRegion* region = m_atlas.findRegion(path);
        if (!region) return fail(where, "region \"" + path + "\" is not in the atlas");
        if (type != "region") {
            // skinnedmesh and weightedmesh are read as weighted, and a plain mesh as unweighted.
            if (!readMesh(name, *region, map, type != "mesh", attachment, where)) return false;
        } else {
            float x, y, rotation, scaleX, scaleY, width, height;
            if (!number(map, "x", 0, x, where) || !number(map, "y", 0, y, where) ||
                !number(map, "rotation", 0, rotation, where) || !number(map, "scaleX", 1, scaleX, where) ||
                !number(map, "scaleY", 1, scaleY, where) ||
                !number(map, "width", float(region->originalWidth), width, where) ||
                !number(map, "height", float(region->originalHeight), height, where))
                return false;
            attachment = std::make_unique<RegionAttachment>(name, *region, x, y, rotation, scaleX, scaleY, width,
                                                            height);
        }
    } else {
        // Unknown types are not stored but do not fail the read.
        skip("attachments of type \"" + type + "\"");
        return true;
    }
    // Assignment replaces any earlier entry under the same slot index and name.
    m_data.m_defaultSkin[std::make_pair(slotIndex, name)] = std::move(attachment);
    return true;
}

bool SkeletonJsonReader::readMesh(const std::string& name, const AtlasRegion& region, JsonValue map, bool weighted,
                                  std::unique_ptr<Attachment>& out, const std::string& where) {
    std::vector<float> uvs, vertices, indices;
    if (!numbers(map, "uvs", uvs, where) || !numbers(map, "vertices", vertices, where) ||
        !numbers(map, "triangles", indices, where))
        return false;
    if (uvs.size() % 2 != 0) return fail(where, "an odd number of uv coordinates");
    size_t vertexCount = uvs.size() / 2;
    // Triangle indices are stored as unsigned short, which reaches 65535, so 65536 vertices is the
    // most that can be indexed.
    if (vertexCount > 65536) return fail(where, "more vertices than triangles can index");
    if (indices.size() % 3 != 0) return fail(where, "triangle indices not a multiple of three");
    std::vector<unsigned short> triangles;
    triangles.reserve(indices.size());
    for (float index : indices) {
        // Each index must be a whole number naming an existing vertex. For example, with 3 uv
        // pairs only 0, 1 and 2 pass.
        if (!isWhole(index) || index < 0 || index >= float(vertexCount))
            return fail(where, "a triangle index outside the " + std::to_string(vertexCount) + " vertices");
        triangles.push_back(static_cast<unsigned short>(index));
    }
    if (!weighted) {
        // An unweighted mesh carries one x, y pair per uv pair.
        if (vertices.size() != uvs.size())
            return fail(where, std::to_string(vertices.size()) + " vertex coordinates for " +
                                   std::to_string(uvs.size()) + " uv coordinates");
        out = std::make_unique<MeshAttachment>(name, region, std::move(uvs), std::move(triangles),
                                               std::move(vertices));
    } else {
        // Each vertex: how many bones it follows, then bone index, x, y and
        // weight for each of them.
        std::vector<int> boneCounts, boneIndices;
        std::vector<float> weights;
        size_t boneCount = m_data.m_bones.size();
        // i steps past each count and then four numbers per bone, so a well-formed list ends
        // exactly at its size.
        for (size_t i = 0; i < vertices.size();) {
            float count = vertices[i++];
            // Checks that the count's four numbers per bone fit in what remains, before any of
            // them is read. For example, [1, 0, 5, 6, 1] is one vertex that follows bone 0 at (5,
            // 6) with weight 1.
            if (!isWhole(count) || count < 0 || count * 4 > float(vertices.size() - i))
                return fail(where, "a weighted vertex runs past the end of \"vertices\"");
            boneCounts.push_back(int(count));
            for (int n = 0; n < int(count); ++n, i += 4) {
                float bone = vertices[i];
                if (!isWhole(bone) || bone < 0 || bone >= float(boneCount))
                    return fail(where, "a weighted vertex names a bone that does not exist");
                boneIndices.push_back(int(bone));
                // weights holds x, y and weight per entry, three floats for each index in
                // boneIndices.
                weights.insert(weights.end(), {vertices[i + 1], vertices[i + 2], vertices[i + 3]});
            }
        }
        // The number of weighted vertices must match the number of uv pairs.
        if (boneCounts.size() != vertexCount)
            return fail(where, std::to_string(boneCounts.size()) + " weighted vertices for " +
                                   std::to_string(vertexCount) + " uv pairs");
        out = std::make_unique<MeshAttachment>(name, region, std::move(uvs), std::move(triangles),
                                               std::move(boneCounts), std::move(boneIndices), std::move(weights));
    }
    return true;
}

bool SkeletonJsonReader::readEvents(JsonValue events) {
    if (events.type() == JSON_NULL) return true;
    if (!container(events, JSON_OBJECT, "events")) return false;
    for (JsonValue map = events.firstChild(); map.isValid(); map = map.nextSibling()) {
        std::string where = "event \"" + map.name() + "\"";
        if (!container(map, JSON_OBJECT, where)) return false;
        auto event = std::make_unique<EventData>();
        event->name = map.name();
        // The declared values become the defaults for each event key in the animations.
        if (!integer(map, "int", 0, event->intValue, where) || !number(map, "float", 0, event->floatValue, where) ||
            !text(map, "string", "", event->stringValue, where))
            return false;
        m_data.m_events.push_back(std::move(event));
    }
    return true;
}

bool SkeletonJsonReader::readAnimations(JsonValue animations) {
    if (animations.type() == JSON_NULL) return true;
    if (!container(animations, JSON_OBJECT, "animations")) return false;
    for (JsonValue map = animations.firstChild(); map.isValid(); map = map.nextSibling()) {
        // Names the animation in every message from its timelines.
        std::string where = "animation \"" + map.name() + "\"";
        if (!container(map, JSON_OBJECT, where)) return false;
        std::vector<std::unique_ptr<Timeline>> timelines;
        std::vector<SkeletonEvent> events;
        float duration = 0;
        for (JsonValue part = map.firstChild(); part.isValid(); part = part.nextSibling()) {
            std::string kind = part.name();
            bool ok = true;
            if (kind == "bones") ok = readBoneTimelines(part, timelines, duration, where);
            else if (kind == "slots") ok = readSlotTimelines(part, timelines, duration, where);
            else if (kind == "events") ok = readEventKeys(part, events, duration, where);
            else if (kind == "drawOrder" || kind == "draworder") ok = readDrawOrder(part, timelines, duration, where);
            else skip("\"" + kind + "\" keys");
            if (!ok) return false;
        }
        // duration is the largest key time of any timeline or event in the animation; an animation
        // without keys lasts 0.
        m_data.m_animations.push_back(
            std::make_unique<Animation>(map.name(), std::move(timelines), std::move(events), duration));
    }
    return true;
}

bool SkeletonJsonReader::readCurveFrames(JsonValue frames, CurveTimeline& timeline, const char* const* keys,
                                         int count, float fallback, float& duration, const std::string& where) {
    // where already names the bone or slot and the timeline kind.
    if (!container(frames, JSON_ARRAY, where)) return false;
    for (JsonValue frame = frames.firstChild(); frame.isValid(); frame = frame.nextSibling()) {
        if (!container(frame, JSON_OBJECT, where)) return false;
        float time, values[4];
        Curve c;
        // A missing time means 0.
        if (!number(frame, "time", 0, time, where) || !curve(frame, c, where)) return false;
        if (keys) {
            for (int i = 0; i < count; ++i)
                if (!number(frame, keys[i], fallback, values[i], where)) return false;
        } else if (!color(frame, "color", values, where)) {
            return false;
        }
        // Frames are added in file order.
        timeline.addFrame(time, values, c);
        duration = std::max(duration, time);
    }
    return true;
}

bool SkeletonJsonReader::readBoneTimelines(JsonValue bones, std::vector<std::unique_ptr<Timeline>>& timelines,
                                           float& duration, const std::string& where) {
    if (!container(bones, JSON_OBJECT, where + ", bones")) return false;
    // Key names for each timeline kind; scale falls back to 1 for a missing axis, and the others
    // to 0.
    static const char* const kAngle[] = {"angle"};
    static const char* const kXY[] = {"x", "y"};
    for (JsonValue boneMap = bones.firstChild(); boneMap.isValid(); boneMap = boneMap.nextSibling()) {
        std::string at = where + ", bone \"" + boneMap.name() + "\"";
        int bone = m_data.findBoneIndex(boneMap.name());
        // The bone must exist before its map's type is checked.
        if (bone < 0) return fail(at, "no such bone");
        if (!container(boneMap, JSON_OBJECT, at)) return false;
        for (JsonValue frames = boneMap.firstChild(); frames.isValid(); frames = frames.nextSibling()) {
            std::string kind = frames.name();
            std::unique_ptr<CurveTimeline> timeline;
            bool ok = true;
            if (kind == "rotate") {
                timeline = std::make_unique<RotateTimeline>(bone);
                ok = readCurveFrames(frames, *timeline, kAngle, 1, 0, duration, at + ", rotate");
            } else if (kind == "translate") {
                timeline = std::make_unique<TranslateTimeline>(bone);
                ok = readCurveFrames(frames, *timeline, kXY, 2, 0, duration, at + ", translate");
            } else if (kind == "scale") {
                timeline = std::make_unique<ScaleTimeline>(bone);
                ok = readCurveFrames(frames, *timeline, kXY, 2, 1, duration, at + ", scale");
            } else {
                // Unknown kinds are skipped without making a timeline.
                skip("bone \"" + kind + "\" keys");
                continue;
            }
            if (!ok) return false;
            timelines.push_back(std::move(timeline));
        }
    }
    return true;
}

bool SkeletonJsonReader::readSlotTimelines(JsonValue slots, std::vector<std::unique_ptr<Timeline>>& timelines,
                                           float& duration, const std::string& where) {
    if (!container(slots, JSON_OBJECT, where + ", slots")) return false;
    for (JsonValue slotMap = slots.firstChild(); slotMap.isValid(); slotMap = slotMap.nextSibling()) {
        std::string at = where + ", slot \"" + slotMap.name() + "\"";
        int slot = m_data.findSlotIndex(slotMap.name());
        if (slot < 0) return fail(at, "no such slot");
        if (!container(slotMap, JSON_OBJECT, at)) return false;
        for (JsonValue frames = slotMap.firstChild(); frames.isValid(); frames = frames.nextSibling()) {
            std::string kind = frames.name();
            if (kind == "color") {
                auto timeline = std::make_unique<ColorTimeline>(slot);
                // A frame without "color" is white, through color()'s fallback.
                if (!readCurveFrames(frames, *timeline, nullptr, 4, 0, duration, at + ", color")) return false;
                timelines.push_back(std::move(timeline));
            } else if (kind == "attachment") {
                // Attachment frames carry no curve: each frame holds its attachment until the next
                // one.
                auto timeline = std::make_unique<AttachmentTimeline>(slot);
                if (!container(frames, JSON_ARRAY, at + ", attachment")) return false;
                for (JsonValue frame = frames.firstChild(); frame.isValid(); frame = frame.nextSibling()) {
                    float time;
                    std::string name;
                    if (!container(frame, JSON_OBJECT, at + ", attachment") ||
                        !number(frame, "time", 0, time, at) || !text(frame, "name", "", name, at))
                        return false;
                    // A name outside the default skin shows nothing, as a
                    // skipped skin's attachment would.
                    timeline->addFrame(time, name.empty() ? nullptr : m_data.getAttachment(slot, name));
                    duration = std::max(duration, time);
                }
                timelines.push_back(std::move(timeline));
            } else {
                skip("slot \"" + kind + "\" keys");
            }
        }
    }
    return true;
}

bool SkeletonJsonReader::readEventKeys(JsonValue keys, std::vector<SkeletonEvent>& events, float& duration,
                                       const std::string& where) {
    std::string at = where + ", events";
    if (!container(keys, JSON_ARRAY, at)) return false;
    for (JsonValue key = keys.firstChild(); key.isValid(); key = key.nextSibling()) {
        if (!container(key, JSON_OBJECT, at)) return false;
        std::string name;
        SkeletonEvent event;
        if (!text(key, "name", "", name, at) || !number(key, "time", 0, event.time, at)) return false;
        // Event keys must name an event declared in the events section, which is read before the
        // animations.
        event.data = m_data.findEvent(name);
        if (!event.data) return fail(at, "event \"" + name + "\" is not declared");
        // Values missing on a key take the declared event's values.
        if (!integer(key, "int", event.data->intValue, event.intValue, at) ||
            !number(key, "float", event.data->floatValue, event.floatValue, at) ||
            !text(key, "string", event.data->stringValue, event.stringValue, at))
            return false;
        events.push_back(event);
        duration = std::max(duration, event.time);
    }
    return true;
}

bool SkeletonJsonReader::readDrawOrder(JsonValue keys, std::vector<std::unique_ptr<Timeline>>& timelines,
                                       float& duration, const std::string& where) {
    std::string at = where + ", drawOrder";
    if (!container(keys, JSON_ARRAY, at)) return false;
    // Every draw order key lists a place for each slot of the skeleton.
    int slotCount = int(m_data.m_slots.size());
    auto timeline = std::make_unique<DrawOrderTimeline>();
    for (JsonValue key = keys.firstChild(); key.isValid(); key = key.nextSibling()) {
        float time;
        if (!container(key, JSON_OBJECT, at) || !number(key, "time", 0, time, at)) return false;
        duration = std::max(duration, time);
        JsonValue offsets = key.child("offsets");
        // A key without offsets is stored with an empty order.
        if (offsets.childCount() == 0) {
            timeline->addFrame(time, {});
            continue;
        }
        if (!container(offsets, JSON_ARRAY, at)) return false;
        // Each listed slot moves by its offset from its setup place; the
        // slots not listed fill the places left, keeping their setup order.
        std::vector<int> order(size_t(slotCount), -1), unchanged;
        int original = 0;
        for (JsonValue move = offsets.firstChild(); move.isValid(); move = move.nextSibling()) {
            std::string slotName;
            float offset;
            if (!container(move, JSON_OBJECT, at) || !text(move, "slot", "", slotName, at) ||
                !number(move, "offset", 0, offset, at))
                return false;
            int slot = m_data.findSlotIndex(slotName);
            if (slot < 0) return fail(at, "slot \"" + slotName + "\" not found");
            // Offsets must list slots in increasing setup order; a repeated slot also fails here,
            // because original has already passed it.
            if (slot < original) return fail(at, "offsets not in slot order");
            while (original < slot) unchanged.push_back(original++);
            // Range first: a huge offset must not reach the integer conversion.
            float place = float(original) + offset;
            // The target place must be whole and inside the slot range.
            int target = isWhole(offset) && place >= 0 && place < float(slotCount) ? int(place) : -1;
            // Two slots aimed at one place fail.
            if (target < 0 || order[size_t(target)] != -1)
                return fail(at, "slot \"" + slotName + "\" moved outside the order or onto another");
            // original moves past the moved slot, so the next listed slot must come later in setup
            // order.
            order[size_t(target)] = original++;
        }
        while (original < slotCount) unchanged.push_back(original++);
        // Unlisted slots fill the free places from the back, taking the last of them each time,
        // which keeps their relative order. For example, with three slots and the third at offset
        // -2, order[0]=2 and unchanged is 0, 1, so the fill gives order 2, 0, 1.
        for (int i = slotCount - 1; i >= 0; --i) {
            if (order[size_t(i)] != -1) continue;
            order[size_t(i)] = unchanged.back();
            unchanged.pop_back();
        }
        timeline->addFrame(time, std::move(order));
    }
    // One draw order timeline per animation holds all of its keys.
    timelines.push_back(std::move(timeline));
    return true;
}

std::unique_ptr<SkeletonData> SkeletonJson::readSkeletonDataFile(const std::string& path) {
    std::string text;
    if (!skeletonReadFile(path, text)) {
        // A failed file read is recorded in m_error the same way parse failures are.
        m_error = "cannot read the file";
        skeletonLog("skeleton \"" + path + "\": " + m_error);
        return nullptr;
    }
    return readSkeletonData(text, path);
}

std::unique_ptr<SkeletonData> SkeletonJson::readSkeletonData(const std::string& text, const std::string& name) {
    // Cleared so that m_error describes only this read.
    m_error.clear();
    JsonDocument document(text);
    // An invalid root means the text did not parse; the document's message and line are reported.
    if (!document.root().isValid()) {
        m_error = std::string("not JSON: ") + document.errorMessage() + " at line " +
                  std::to_string(document.errorLine());
        skeletonLog("skeleton \"" + name + "\": " + m_error);
        return nullptr;
    }
    // The data is discarded on any reader failure, so a partly read skeleton is never returned.
    auto data = std::make_unique<SkeletonData>();
    SkeletonJsonReader reader(m_atlas, *data);
    if (!reader.read(document.root())) {
        m_error = reader.error();
        skeletonLog("skeleton \"" + name + "\": " + m_error);
        return nullptr;
    }
    if (!reader.skipped().empty()) {
        std::string list;
        // The set is sorted, so skipped parts are listed in sorted order, separated by commas.
        for (const std::string& what : reader.skipped()) list += (list.empty() ? "" : ", ") + what;
        skeletonLog("skeleton \"" + name + "\": skipped what this runtime does not play: " + list);
    }
    // Skipped parts are only logged; the data is still returned.
    return data;
}
