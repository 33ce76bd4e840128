#pragma once
// Shared set-up of the skeleton runtime tests: captures the runtime's log
// lines, loads atlases and skeletons from texts, and puts the process-wide
// hooks and the y-down switch back when a test ends.

#include <memory>
#include <string>
#include <vector>

#include "skeleton/Skeleton.h"
#include "skeleton/SkeletonAtlas.h"
#include "skeleton/SkeletonHooks.h"
#include "skeleton/SkeletonJson.h"

inline std::vector<std::string>& capturedSkeletonLog() {
    static std::vector<std::string> lines;
    return lines;
}

// Installs a log hook that keeps the lines; other hooks may be added to
// hooks() before calling install().
class SkeletonHookScope {
public:
    SkeletonHookScope() {
        capturedSkeletonLog().clear();
        m_hooks.log = [](const std::string& line) { capturedSkeletonLog().push_back(line); };
        setSkeletonHooks(m_hooks);
    }
    ~SkeletonHookScope() {
        setSkeletonHooks(SkeletonHooks());
        Bone::setYDown(false);
    }
    SkeletonHooks& hooks() { return m_hooks; }
    void install() { setSkeletonHooks(m_hooks); }
    const std::vector<std::string>& log() const { return capturedSkeletonLog(); }

private:
    SkeletonHooks m_hooks;
};

// One page of regions: plain, trimmed (its blank border cut away), turned
// (packed 8 wide and 16 tall, lying as 16 by 8) and a tall strip for meshes.
inline const char* const kTestAtlas = R"(
page.png
size: 64,32
square
  xy: 0, 0
  size: 20, 10
trimmed
  xy: 0, 16
  size: 30, 10
  orig: 40, 20
  offset: 3, 4
turned
  rotate: true
  xy: 32, 0
  size: 8, 16
strip
  xy: 48, 0
  size: 8, 32
)";

struct LoadedSkeleton {
    std::unique_ptr<SkeletonAtlas> atlas;
    std::unique_ptr<SkeletonData> data;
};

inline LoadedSkeleton loadSkeleton(const std::string& json, const std::string& atlasText = kTestAtlas) {
    LoadedSkeleton loaded;
    loaded.atlas = SkeletonAtlas::createFromText(atlasText, "", "test.atlas");
    if (loaded.atlas) loaded.data = SkeletonJson(*loaded.atlas).readSkeletonData(json, "test.json");
    return loaded;
}

inline LoadedSkeleton loadMascot() {
    LoadedSkeleton loaded;
    loaded.atlas = SkeletonAtlas::createFromFile(PK_DATA_DIR "/resolution/1024x768/skeleton/mascot.atlas");
    if (loaded.atlas)
        loaded.data = SkeletonJson(*loaded.atlas).readSkeletonDataFile(PK_DATA_DIR "/skeleton/mascot.json");
    return loaded;
}
