#pragma once
// Reads skeleton data from the skeleton JSON format, version 2.1: bones,
// slots (colour, setup attachment, "additive"), skins as an object keyed by
// skin name, attachments of type "region", "mesh", "skinnedmesh" (also
// written "weightedmesh") and "boundingbox", events as an object keyed by
// event name, and animations with bone "rotate", "translate" and "scale",
// slot "attachment" and "color", "events" and "drawOrder" timelines; a key's
// "curve" is "stepped" or the four numbers of a Bézier curve.
// What this runtime does not play (constraints, deform keys, skins other than
// "default", other attachment or timeline kinds) is skipped with one log line
// per file. Textured attachments are found in the atlas given, which must
// outlive the data read. Made, used for one or more files, and dropped.

#include <memory>
#include <string>

#include "skeleton/SkeletonData.h"

class SkeletonAtlas;

class SkeletonJson {
public:
    explicit SkeletonJson(const SkeletonAtlas& atlas) : m_atlas(atlas) {}

    // Null for a file that cannot be read or is not a whole, consistent
    // skeleton, with one log line naming the file and what was wrong.
    std::unique_ptr<SkeletonData> readSkeletonDataFile(const std::string& path);
    // name is for log lines.
    std::unique_ptr<SkeletonData> readSkeletonData(const std::string& text, const std::string& name);

    // What the last read found wrong; "" after a good one.
    const std::string& getError() const { return m_error; }

private:
    const SkeletonAtlas& m_atlas;
    std::string m_error;
};
