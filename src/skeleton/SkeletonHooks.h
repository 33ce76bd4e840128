#pragma once
// The four points where the skeleton runtime reaches the program that hosts
// it: page textures are made and freed by whoever draws, files are read by
// whoever knows where they live, and problems are logged wherever the program
// keeps its log. Process-wide, set on the main thread before the first atlas
// is read; a hook left null keeps the default written beside it.

#include <memory>
#include <string>

struct AtlasPage;

struct SkeletonHooks {
    // Once per page, after the whole atlas was read, with the page image's
    // path (the atlas's folder joined with the page name). It may set the
    // page's width, height and rendererObject; what it leaves alone keeps the
    // atlas's values. Default: nothing.
    void (*createTexture)(AtlasPage& page, const std::string& path) = nullptr;
    // Once per page when its atlas goes, whatever createTexture did.
    // Default: nothing.
    void (*disposeTexture)(AtlasPage& page) = nullptr;
    // The whole file followed by one zero byte, with length set to the bytes
    // before that zero; null with length 0 when the file is empty or cannot be
    // read. Default: the file system.
    std::unique_ptr<char[]> (*readFile)(const std::string& path, int& length) = nullptr;
    // One line per problem, without a line end. Default: standard output.
    void (*log)(const std::string& line) = nullptr;
};

void setSkeletonHooks(const SkeletonHooks& hooks);
const SkeletonHooks& getSkeletonHooks();

// What the runtime itself calls; each goes through the hook or its default.
void skeletonLog(const std::string& line);
// False (and text cleared) for an empty or unreadable file.
bool skeletonReadFile(const std::string& path, std::string& text);
