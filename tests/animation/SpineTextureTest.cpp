// Where a skeleton atlas page's picture is looked up in the image folders,
// and the runtime hooks: pages acquire their pictures from the image cache
// and release them with the atlas, files are read through the device.

#include "animation/SpineTexture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/ScopedRecordingBackend.h"
#include "media/ImageManager.h"
#include "skeleton/SkeletonAtlas.h"
#include "skeleton/SkeletonHooks.h"
#include "ui/LayoutEnvironment.h"

namespace {

// The first folder has no trailing slash and the second has one, so both spellings must strip
// cleanly, and what is left keeps the separator that led into it, as "/a/b/c.png" shows.
TEST(SpineTexture, TexturePathIsThePartBelowTheImageFolder) {
    const std::vector<std::string> folders = {"/home/me/resolution_tests/data/resolution/1024x768",
                                              "/home/me/resolution_tests/data/resolution/2048x1536/"};
    struct Case {
        const char* what;
        const char* page;
        const char* path;
    };
    // The last case shows that a matching start is not enough: "1024x768x" only begins like the
    // first folder, so the word rule applies, and the first "resolution" lies in
    // "resolution_tests", which drops "data" and keeps "/resolution/1024x768x/p.png".
    const Case cases[] = {
        {"inside the chosen set", "/home/me/resolution_tests/data/resolution/1024x768/skeleton/mascot.png",
         "/skeleton/mascot.png"},
        {"inside a fallback set", "/home/me/resolution_tests/data/resolution/2048x1536/a/b/c.png", "/a/b/c.png"},
        // Outside every folder the cut follows the word "resolution": the
        // folder after it goes, the rest stays.
        {"the cut: folder, resolution, set, folder, file", "data/resolution/1024x768/skeleton/page.png",
         "/skeleton/page.png"},
        {"the cut with back slashes", "data\\resolution\\1024x768\\skeleton\\page.png", "\\skeleton\\page.png"},
        // The first "resolution" is the root's: one folder after it goes.
        {"the word in the root, outside the folders", "/home/me/resolution_tests/elsewhere/page.png",
         "/page.png"},
        // Without the word: from the first separator.
        {"no resolution word", "/tmp/pictures/page.png", "/tmp/pictures/page.png"},
        {"no resolution word, relative", "pictures/skeleton/page.png", "/skeleton/page.png"},
        {"nothing after the cut", "data/resolution/1024x768/", ""},
        {"no separator", "page.png", ""},
        {"a sibling folder with the same start", "/home/me/resolution_tests/data/resolution/1024x768x/p.png",
         "/resolution/1024x768x/p.png"},
    };
    // Each row is checked on its own, and its what text names the row that failed.
    for (const Case& c : cases) EXPECT_EQ(SpineTexture::texturePath(c.page, folders), c.path) << c.what;
}

// The skeleton hooks are global, so they are installed before any atlas is read and replaced by an
// empty SkeletonHooks at the end, so that later tests do not run with them.
TEST(SpineTexture, PagesHoldTheirPicturesWhileTheAtlasLives) {
    ScopedRecordingBackend backend;
    LayoutEnvironment environment(PK_DATA_DIR, "1024x768");
    installSpineHooks();
    // The page path is resolved the way the image manager resolves it, so its cache key is the one
    // the page's texture acquires.
    const std::string page = environment.images().imagePath("/skeleton/mascot.png", 0);
    // Counts the holders of the page's cache entry. A missing entry counts as zero, so the check
    // after release passes whether the entry is dropped or only left unreferenced.
    auto references = [&] {
        auto status = environment.images().entryStatus(ImageManager::cacheKey(page));
        return status ? status->references : 0;
    };
    {
        // The atlas lives only inside this block, so leaving the block destroys it, and that must
        // give the picture back.
        auto atlas = SkeletonAtlas::createFromFile(environment.services.imagePath("skeleton/mascot.atlas"));
        ASSERT_NE(atlas, nullptr);
        const AtlasPage& first = *atlas->getPages().at(0);
        ASSERT_NE(first.rendererObject, nullptr);
        // rendererObject carries no type; the installed hooks put a SpineTexture there, which is
        // why this cast is used to read the path and the image.
        const auto* texture = static_cast<const SpineTexture*>(first.rendererObject);
        EXPECT_EQ(texture->getPath(), "/skeleton/mascot.png");
        ASSERT_NE(texture->getImage(), nullptr);
        EXPECT_EQ(first.width, 256);
        EXPECT_EQ(first.height, 256);
        // One live atlas holds exactly one reference to its page picture.
        EXPECT_EQ(references(), 1);
    }
    EXPECT_EQ(references(), 0) << "released with the atlas";

    // A page whose picture does not load has no texture object.
    auto atlas = SkeletonAtlas::createFromText("absent.png\nsize: 64,32\nr\n  xy: 0, 0\n  size: 4, 4\n",
                                               environment.services.imagePath("skeleton"), "absent.atlas");
    // The page names a picture that does not exist, with a declared size of 64 by 32. The atlas
    // still loads; only the texture object is left out.
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->getPages().at(0)->rendererObject, nullptr);
    EXPECT_EQ(atlas->getPages().at(0)->width, 64) << "the atlas's own size stays";
    setSkeletonHooks(SkeletonHooks());
}

// getDevice is cast to a CountingDevice, which counts reads per path, so a count of one shows that
// the file went through the device once.
TEST(SpineTexture, FilesAreReadThroughTheDeviceWithATerminatingZero) {
    LayoutEnvironment environment(std::string(PK_TESTS_DIR) + "/animation/fixtures/skeletons");
    installSpineHooks();
    std::string text;
    EXPECT_TRUE(skeletonReadFile(environment.services.resourcePath("skel/beeper.json"), text));
    EXPECT_EQ(text.substr(0, 1), "{");
    auto* device = static_cast<CountingDevice*>(getDevice());
    EXPECT_EQ(device->reads[environment.services.resourcePath("skel/beeper.json")], 1);

    // length starts at -1, so a call that left it untouched would show up in the checks below.
    int length = -1;
    auto buffer = getSkeletonHooks().readFile(environment.services.resourcePath("skel/beeper.json"), length);
    ASSERT_NE(buffer, nullptr);
    // The reported length leaves out the terminating zero, which sits one byte past the text.
    EXPECT_EQ(size_t(length), text.size());
    EXPECT_EQ(buffer[length], '\0');
    // An empty file and a missing file are handled alike: no buffer, and a length of zero.
    for (const char* name : {"skel/empty.json", "skel/none.json"}) {
        length = -1;
        EXPECT_EQ(getSkeletonHooks().readFile(environment.services.resourcePath(name), length), nullptr) << name;
        EXPECT_EQ(length, 0) << name;
    }
    setSkeletonHooks(SkeletonHooks());
}

}  // namespace
