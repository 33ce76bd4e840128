/*
 * Checks that SkeletonAtlas reads pages and regions from atlas text in two layouts into pixel
 * rectangles and texture coordinates. It also checks that texture hooks load and later dispose
 * every page, that pages lacking a size are handled, and that broken text is refused with one log
 * line naming the file. Hooks go in through SkeletonHookScope, which also exposes the captured
 * log. The captureless hook lambdas record what they saw in the static recorded(), so each test
 * resets it first. The last tests read files through the read hook and check the shipped mascot
 * atlas against its PNG header.
 */
#include "skeleton/SkeletonAtlas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "skeleton/SkeletonTestSupport.h"

namespace {

// One layout per export generation: indented region blocks with "xy",
// "size", "orig" and "offset", and flat blocks with "bounds" and "offsets".
const char* const kOlderLayout = R"(
one.png
size: 128,64
format: RGBA8888
filter: Linear,Linear
repeat: none
head
  rotate: false
  xy: 2, 4
  size: 30, 20
  orig: 40, 24
  offset: 3, 1
  index: -1
arm
  rotate: true
  xy: 40, 8
  size: 10, 50
  orig: 10, 50
  offset: 0, 0
  index: 2

two.png
size: 32,32
format: RGBA8888
tail
  rotate: false
  xy: 0, 0
  size: 32, 32
)";

// The same atlas as kOlderLayout, with CRLF line ends and no spaces after colons. Here offsets
// gives offset x and y, then original width and height, rotate:90 marks a turned region, and a
// missing index must read as -1.
const char* const kNewerLayout = "one.png\r\n"
                                 "size:128,64\r\n"
                                 "filter:Linear,Linear\r\n"
                                 "pma:true\r\n"
                                 "head\r\n"
                                 "bounds:2,4,30,20\r\n"
                                 "offsets:3,1,40,24\r\n"
                                 "arm\r\n"
                                 "bounds:40,8,10,50\r\n"
                                 "rotate:90\r\n"
                                 "index:2\r\n"
                                 "\r\n"
                                 "two.png\r\n"
                                 "size:32,32\r\n"
                                 "tail\r\n"
                                 "bounds:0,0,32,32\r\n";

struct Recorded {
    std::vector<std::string> created;
    std::vector<void*> disposed;
};

Recorded& recorded() {
    static Recorded r;
    return r;
}

// Only its address matters, as a renderer object the dispose hook can be matched against.
int g_token;

TEST(SkeletonAtlas, ReadsPagesAndRegionsOfBothLayouts) {
    SkeletonHookScope scope;
    for (const char* text : {kOlderLayout, kNewerLayout}) {
        SCOPED_TRACE(text);
        // The empty directory prefixes page paths for the texture hook, and the atlas name is what
        // log lines mention.
        auto atlas = SkeletonAtlas::createFromText(text, "", "test.atlas");
        ASSERT_TRUE(atlas);
        ASSERT_EQ(atlas->getPages().size(), 2u);
        EXPECT_EQ(atlas->getPages()[0]->name, "one.png");
        EXPECT_EQ(atlas->getPages()[0]->width, 128);
        EXPECT_EQ(atlas->getPages()[1]->height, 32);
        ASSERT_EQ(atlas->getRegions().size(), 3u);

        const AtlasRegion* head = atlas->findRegion("head");
        ASSERT_TRUE(head);
        EXPECT_EQ(head->page, atlas->getPages()[0].get());
        EXPECT_FALSE(head->rotate);
        EXPECT_EQ(head->x, 2);
        EXPECT_EQ(head->y, 4);
        EXPECT_EQ(head->width, 30);
        EXPECT_EQ(head->height, 20);
        EXPECT_EQ(head->originalWidth, 40);
        EXPECT_EQ(head->originalHeight, 24);
        EXPECT_EQ(head->offsetX, 3);
        EXPECT_EQ(head->offsetY, 1);
        EXPECT_EQ(head->index, -1);
        // Coordinates divide by the page size 128 × 64: u = 2/128, v = 4/64, u2 = (2 + 30)/128, v2
        // = (4 + 20)/64.
        EXPECT_FLOAT_EQ(head->u, 2 / 128.0f);
        EXPECT_FLOAT_EQ(head->v, 4 / 64.0f);
        EXPECT_FLOAT_EQ(head->u2, 32 / 128.0f);
        EXPECT_FLOAT_EQ(head->v2, 24 / 64.0f);

        // Turned regions lie on the page height by width.
        const AtlasRegion* arm = atlas->findRegion("arm");
        ASSERT_TRUE(arm);
        EXPECT_TRUE(arm->rotate);
        EXPECT_EQ(arm->index, 2);
        EXPECT_EQ(arm->originalWidth, 10);
        EXPECT_EQ(arm->originalHeight, 50);
        // arm is 10 × 50 but turned, so it covers 50 × 10 pixels of the page from (40, 8): u2 =
        // (40 + 50)/128, v2 = (8 + 10)/64.
        EXPECT_FLOAT_EQ(arm->u2, 90 / 128.0f);
        EXPECT_FLOAT_EQ(arm->v2, 18 / 64.0f);

        const AtlasRegion* tail = atlas->findRegion("tail");
        ASSERT_TRUE(tail);
        EXPECT_EQ(tail->page, atlas->getPages()[1].get());
        EXPECT_FLOAT_EQ(tail->u2, 1.0f);
        EXPECT_EQ(atlas->findRegion("nose"), nullptr);
    }
    // Neither layout may produce a warning.
    EXPECT_TRUE(scope.log().empty());
}

TEST(SkeletonAtlas, TextureHooksSeeEveryPageAndTheirSizeWins) {
    SkeletonHookScope scope;
    recorded() = Recorded();
    // The hook gets the directory joined to the page name and may set the page's real size; here
    // the first page gets twice the listed size.
    scope.hooks().createTexture = [](AtlasPage& page, const std::string& path) {
        recorded().created.push_back(path);
        // The picture loaded at twice the atlas's size for the first page only.
        if (page.name == "one.png") {
            page.width = 256;
            page.height = 128;
            page.rendererObject = &g_token;
        }
    };
    scope.hooks().disposeTexture = [](AtlasPage& page) { recorded().disposed.push_back(page.rendererObject); };
    scope.install();

    auto atlas = SkeletonAtlas::createFromText(kOlderLayout, "art/atlases", "test.atlas");
    ASSERT_TRUE(atlas);
    EXPECT_EQ(recorded().created, (std::vector<std::string>{"art/atlases/one.png", "art/atlases/two.png"}));
    // head's right edge, 32, is now divided by the hooked width 256, and its bottom edge, 24, by
    // 128.
    EXPECT_FLOAT_EQ(atlas->findRegion("head")->u2, 32 / 256.0f);
    EXPECT_FLOAT_EQ(atlas->findRegion("head")->v2, 24 / 128.0f);
    // The second page's hook set nothing: the atlas's size stands.
    EXPECT_FLOAT_EQ(atlas->findRegion("tail")->u2, 1.0f);
    EXPECT_TRUE(recorded().disposed.empty());
    atlas.reset();
    // Textures are given back only when the atlas is destroyed, in page order; the second page's
    // renderer object was never set and stays null.
    EXPECT_EQ(recorded().disposed, (std::vector<void*>{&g_token, nullptr}));
}

TEST(SkeletonAtlas, APageWithoutAnySizeGivesPixelCoordinatesNotNaN) {
    SkeletonHookScope scope;
    auto atlas = SkeletonAtlas::createFromText("p.png\nr\n xy: 4, 6\n size: 2, 2\n", "", "nosize.atlas");
    ASSERT_TRUE(atlas);
    const AtlasRegion* r = atlas->findRegion("r");
    // With no page size the coordinates stay in pixels, u = 4 and v2 = 6 + 2 = 8, and one warning
    // names the file.
    EXPECT_FLOAT_EQ(r->u, 4.0f);
    EXPECT_FLOAT_EQ(r->v2, 8.0f);
    ASSERT_EQ(scope.log().size(), 1u);
    EXPECT_NE(scope.log()[0].find("nosize.atlas"), std::string::npos);

    // A region far off its page gives large coordinates, without overflow.
    atlas = SkeletonAtlas::createFromText("p.png\nsize: 4,4\nr\n xy: 2147483647, 0\n size: 9, 9\n", "", "far.atlas");
    ASSERT_TRUE(atlas);
    EXPECT_TRUE(std::isfinite(atlas->findRegion("r")->u2));
    EXPECT_GE(atlas->findRegion("r")->u2, atlas->findRegion("r")->u);
}

TEST(SkeletonAtlas, RefusesBrokenAtlasesWithOneLogLineAndNoTexture) {
    SkeletonHookScope scope;
    recorded() = Recorded();
    // Texture hooks are installed so the cases can show that no page reached them.
    scope.hooks().createTexture = [](AtlasPage&, const std::string& path) { recorded().created.push_back(path); };
    scope.hooks().disposeTexture = [](AtlasPage& page) { recorded().disposed.push_back(page.rendererObject); };
    scope.install();
    struct Case {
        const char* text;
        const char* why;
    };
    const Case cases[] = {
        {"", "no pages"},
        {"size: 4,4\np.png\n", "a value before the first page"},
        {"p.png\nsize: 4\n", "bad page size"},
        {"p.png\nsize: 64,64\nr\n  xy: 0, 0\n  size: 1", "bad size"},  // cut mid-line
        {"p.png\nsize: 64,64\nr\n  rotate: false\n  xy: 0, 0\n", "no position or size"},  // cut mid-region
        {"p.png\nr\n  xy: 1, x\n  size: 2, 2\n", "bad xy"},
        {"p.png\nr\n  rotate: 45\n  xy: 0, 0\n  size: 2, 2\n", "unsupported rotate"},
        {"p.png\nr\n  xy: 0, 0\n  size: -2, 2\n", "bad size"},
        {"p.png\nr\n  bounds: 0, 0, 2\n", "bad bounds"},
        {"p.png\nr\n  xy: 0, 0\n  size: 2, 2\n  offsets: 0, 0, 2\n", "bad offsets"},
    };
    for (const Case& c : cases) {
        // Each case must produce exactly one log line, naming both the file and the reason.
        capturedSkeletonLog().clear();
        EXPECT_EQ(SkeletonAtlas::createFromText(c.text, "", "broken.atlas"), nullptr) << c.text;
        ASSERT_EQ(scope.log().size(), 1u) << c.text;
        EXPECT_NE(scope.log()[0].find("broken.atlas"), std::string::npos) << scope.log()[0];
        EXPECT_NE(scope.log()[0].find(c.why), std::string::npos) << scope.log()[0];
    }
    // Pages read before the fault were never made into textures, so none
    // is given back either.
    EXPECT_TRUE(recorded().created.empty());
    EXPECT_TRUE(recorded().disposed.empty());

    capturedSkeletonLog().clear();
    // A file that cannot be read is refused the same way, with the line naming its path.
    EXPECT_EQ(SkeletonAtlas::createFromFile("/nonexistent/mascot.atlas"), nullptr);
    ASSERT_EQ(scope.log().size(), 1u);
    EXPECT_NE(scope.log()[0].find("/nonexistent/mascot.atlas"), std::string::npos);
}

// The file-read hook is the one way to files; its buffer ends in a zero past
// the length it reports.
TEST(SkeletonAtlas, ReadsFilesThroughTheReadHook) {
    SkeletonHookScope scope;
    static std::vector<std::string> asked;
    asked.clear();
    // The hook reports the text's length without its terminator but copies the terminator too,
    // which gives the zero past the length.
    scope.hooks().readFile = [](const std::string& path, int& length) -> std::unique_ptr<char[]> {
        asked.push_back(path);
        static const char text[] = "p.png\nsize: 8,8\nr\n xy: 0, 0\n size: 8, 8\n";
        length = int(sizeof(text) - 1);
        std::unique_ptr<char[]> buffer(new char[sizeof(text)]);
        std::copy(text, text + sizeof(text), buffer.get());
        return buffer;
    };
    scope.install();
    auto atlas = SkeletonAtlas::createFromFile("virtual/set.atlas");
    ASSERT_TRUE(atlas);
    // createFromFile passes its path to the hook unchanged.
    EXPECT_EQ(asked, std::vector<std::string>{"virtual/set.atlas"});
    EXPECT_TRUE(atlas->findRegion("r"));
}

// Our mascot's page as the atlas describes it, checked against the PNG's own
// header.
TEST(SkeletonAtlas, TheMascotAtlasMatchesItsPicture) {
    SkeletonHookScope scope;
    auto atlas = SkeletonAtlas::createFromFile(PK_DATA_DIR "/resolution/1024x768/skeleton/mascot.atlas");
    ASSERT_TRUE(atlas);
    ASSERT_EQ(atlas->getPages().size(), 1u);
    const AtlasPage& page = *atlas->getPages()[0];
    // A PNG file starts with an 8-byte signature, then the IHDR chunk's length and type, so bytes
    // 16 to 23 hold the width and height as big-endian 32-bit numbers.
    std::ifstream png(PK_DATA_DIR "/resolution/1024x768/skeleton/" + page.name, std::ios::binary);
    unsigned char header[24] = {};
    png.read(reinterpret_cast<char*>(header), sizeof header);
    ASSERT_TRUE(png) << page.name;
    auto bigEndian = [&](int at) {
        return header[at] << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3];
    };
    EXPECT_EQ(bigEndian(16), page.width);
    EXPECT_EQ(bigEndian(20), page.height);
    // With the page size matching the picture, every region must lie inside the texture's 0 to 1
    // range.
    for (const AtlasRegion& r : atlas->getRegions()) {
        EXPECT_GE(r.u, 0.0f) << r.name;
        EXPECT_LE(r.u2, 1.0f) << r.name;
        EXPECT_LE(r.v2, 1.0f) << r.name;
    }
    for (const char* name : {"body", "glow", "arm"}) EXPECT_TRUE(atlas->findRegion(name)) << name;
    EXPECT_TRUE(scope.log().empty());
}

}  // namespace
