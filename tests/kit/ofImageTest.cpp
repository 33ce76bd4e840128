// Decoding is checked against ImageMagick reading the same files; loading,
// reloading and the result codes against the recording backend; uploads,
// lost textures and a second thread against a real headless OpenGL context.

#include "kit/ofImage.h"
#include "utils/ofLog.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <thread>

#include "kit/EglContext.h"
#include "kit/ScopedRecordingBackend.h"
#include "utils/ShellOutput.h"

namespace fs = std::filesystem;

namespace {

// Fixture files live under PK_TESTS_DIR.
const std::string kFixtures = std::string(PK_TESTS_DIR) + "/kit/fixtures/";

// convert writes the file's raw interleaved pixels, RGBA or RGB bytes with no header, to stdout,
// and shellBytes returns them. The quotes keep the path one shell word.
std::vector<uint8_t> imageMagickPixels(const std::string& file, int channels) {
    return shellBytes("convert '" + kFixtures + file + "' " + (channels == 4 ? "rgba:-" : "rgb:-"));
}

// Keeps each recorded command up to its first colon. "quad 2: 10,20 ..." becomes "quad 2", and a
// line with no colon stays whole.
std::vector<std::string> kinds(const RecordingGraphicsBackend& backend) {
    std::vector<std::string> lines;
    for (const std::string& line : backend.descriptions()) lines.push_back(line.substr(0, line.find(':')));
    return lines;
}

TEST(ofImage, DecodesLikeImageMagick) {
    // Without convert on the PATH there is nothing to compare against.
    if (shellOutput("command -v convert").empty()) GTEST_SKIP() << "ImageMagick's convert is not installed";
    struct Case {
        const char* file;
        int width, height, bpp;
        int tolerance;
    } cases[] = {
        {"half.png", 5, 3, 32, 0},       // RGBA, half transparent
        {"half.png_2", 5, 3, 32, 0},     // the type comes from the content
        {"palette.png", 4, 3, 32, 0},    // palette with a transparent entry
        {"grey.png", 6, 2, 24, 0},       // grey without alpha
        {"greyalpha.png", 6, 2, 32, 0},  // grey with alpha
        {"opaque.png", 4, 2, 24, 0},     // RGB
        {"photo.jpg", 8, 6, 24, 2},      // two JPEG decoders may round apart
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ofImage image;
        ASSERT_EQ(image.decode(kFixtures + c.file), ofImage::kLoaded);
        EXPECT_EQ(image.getPixelWidth(), c.width);
        EXPECT_EQ(image.getPixelHeight(), c.height);
        ASSERT_EQ(image.getBitsPerPixel(), c.bpp);
        // For example, half.png takes 5 * 3 * 32 / 8 = 60 bytes.
        EXPECT_EQ(image.getByteSize(), int64_t(c.width) * c.height * c.bpp / 8);
        // 32 bits asks for RGBA and 24 for RGB, so grey pictures are compared after expansion to
        // three or four channels.
        const std::vector<uint8_t> expected = imageMagickPixels(c.file, c.bpp / 8);
        ASSERT_EQ(expected.size(), size_t(image.getByteSize()));
        ASSERT_NE(image.getPixels(), nullptr);
        int worst = 0;
        // The worst byte difference over the whole picture; PNG fixtures must match exactly, JPEG
        // within 2.
        for (size_t i = 0; i < expected.size(); ++i)
            worst = std::max(worst, std::abs(int(image.getPixels()[i]) - int(expected[i])));
        EXPECT_LE(worst, c.tolerance);
    }
}

TEST(ofImage, ShrinkingGivesTheCeilingOfTheSizeOverTheFactor) {
    struct Case {
        float factor;
        int width, height;
    } cases[] = {{2.0f, 4, 3}, {3.0f, 3, 2}, {1.0f, 7, 5}, {1.5f, 5, 4}, {100.0f, 1, 1},
                 {0.0f, 7, 5}, {-2.0f, 7, 5}};  // no sensible factor: not shrunk
    for (const Case& c : cases) {
        SCOPED_TRACE(c.factor);
        ofImage image;
        ASSERT_EQ(image.decode(kFixtures + "seven.png", c.factor), ofImage::kLoaded);
        EXPECT_EQ(image.getPixelWidth(), c.width);
        EXPECT_EQ(image.getPixelHeight(), c.height);
        // One colour stays that colour, however it is filtered.
        for (int i = 0; i < c.width * c.height; ++i) {
            const uint8_t* p = image.getPixels() + i * 3;
            // Three bytes a pixel, packed as 0xRRGGBB and compared with the fixture's single
            // colour.
            ASSERT_EQ((p[0] << 16) | (p[1] << 8) | p[2], 0x4080c0) << "pixel " << i;
        }
    }
}

TEST(ofImage, WhatIsNoPictureIsRefusedWithoutATexture) {
    ScopedRecordingBackend backend;
    // An absent file, a file that is no picture and a file cut short all answer kNotDecodable.
    for (const char* file : {"missing.png", "not_a_picture.png", "truncated.png"}) {
        SCOPED_TRACE(file);
        ofImage image;
        EXPECT_EQ(image.decode(kFixtures + file), ofImage::kNotDecodable);
        EXPECT_EQ(image.load(kFixtures + file, 1.0f, false), ofImage::kNotDecodable);
        EXPECT_EQ(image.getPixels(), nullptr);
        EXPECT_EQ(image.getBitsPerPixel(), 0);
        EXPECT_EQ(image.getByteSize(), 0);
        image.draw(0, 0);  // tries the file again, draws nothing
    }
    // Neither load nor draw recorded any graphics command for the failed files.
    EXPECT_TRUE(backend->commands().empty());
}

// The decoder's own complaint about a damaged file is a verbose line, and
// nothing above the verbose level.
TEST(ofImage, TheDecodersComplaintsAreVerboseLines) {
    struct LevelGuard {
        // Puts the log level back when the test ends, so later tests keep the level they started
        // with.
        int saved = getLogLevel();
        ~LevelGuard() { setLogLevel(saved); }
    } guard;
    auto decodeLog = [] {
        testing::internal::CaptureStdout();
        ofImage image;
        image.decode(kFixtures + "truncated.png");
        // Flushes so buffered output reaches the capture before it is read.
        std::fflush(stdout);
        return testing::internal::GetCapturedStdout();
    };
    setLogLevel(OF_VERBOSE);
    const std::string verbose = decodeLog();
    EXPECT_NE(verbose.find(": OF_VERBOSE: "), std::string::npos) << verbose;
    setLogLevel(OF_WARNING);
    const std::string warning = decodeLog();
    // At OF_WARNING the decoder's complaint is filtered out entirely.
    EXPECT_EQ(warning.find("OF_VERBOSE"), std::string::npos) << warning;
}

TEST(ofImage, LoadCreatesAndFillsTheTextureAndMayFreeThePixels) {
    ScopedRecordingBackend backend;
    ofImage kept, freed;
    ASSERT_EQ(kept.loadImage(kFixtures + "half.png"), ofImage::kLoaded);
    ASSERT_EQ(freed.load(kFixtures + "grey.png", 1.0f, true), ofImage::kLoaded);
    // This backend numbers textures from 1. Each load creates its texture at full size, then
    // uploads the whole picture.
    EXPECT_EQ(backend->descriptions(),
              (std::vector<std::string>{"create 1 rgba8 5 3", "upload 1 rgba8 5 3", "create 2 rgb8 6 2",
                                        "upload 2 rgb8 6 2"}));
    const GraphicsCommand& upload = backend->commands()[1];
    ASSERT_NE(kept.getPixels(), nullptr);
    // 5 * 3 * 4 = 60 bytes: the upload carries exactly the decoded pixels.
    EXPECT_EQ(upload.pixels, std::vector<uint8_t>(kept.getPixels(), kept.getPixels() + 60));
    EXPECT_EQ(freed.getPixels(), nullptr);
    // 6 * 2 * 3 = 36 bytes, kept even after the pixels are freed.
    EXPECT_EQ(freed.getByteSize(), 36) << "the size outlives the pixels";
    // Both textures, 60 + 36 bytes, count against the backend's texture memory.
    EXPECT_EQ(backend->textureBytes(), 60 + 36);
}

TEST(ofImage, BandsOfRowsFillTheTextureTopDownAndALaterLoadUploadsOnlyTheRest) {
    ScopedRecordingBackend backend;
    ofImage nothing;
    // -1 means there are no decoded pixels to send.
    EXPECT_EQ(nothing.uploadRows(2), -1) << "nothing decoded";
    EXPECT_TRUE(backend->commands().empty());

    ofImage image;
    ASSERT_EQ(image.decode(kFixtures + "seven.png"), ofImage::kLoaded);
    ASSERT_EQ(image.getPixelHeight(), 5);
    const int rowBytes = image.getPixelWidth() * image.getBitsPerPixel() / 8;
    const std::vector<uint8_t> pixels(image.getPixels(), image.getPixels() + image.getByteSize());
    // uploadRows answers the rows still missing. With 5 rows, a band of 2 leaves 3, and the next
    // leaves 1.
    EXPECT_EQ(image.uploadRows(2), 3);
    EXPECT_EQ(image.uploadRows(2), 1);
    // load after partial bands sends only the last row and, with freeing asked, drops the pixels.
    EXPECT_EQ(image.load(kFixtures + "seven.png", 1.0f, true), ofImage::kLoaded);
    const std::string format = image.getBitsPerPixel() == 32 ? "rgba8" : "rgb8";
    const std::string width = std::to_string(image.getPixelWidth());
    EXPECT_EQ(backend->descriptions(),
              (std::vector<std::string>{"create 1 " + format + " " + width + " 5",
                                        "upload 1 " + format + " " + width + " 2 0",
                                        "upload 1 " + format + " " + width + " 2 2",
                                        "upload 1 " + format + " " + width + " 1 4"}));
    std::vector<uint8_t> uploaded;
    // Command 0 is the create. Joined in order, the bands must rebuild the decoded pixels, so they
    // go top-down without overlap.
    for (size_t i = 1; i < backend->commands().size(); ++i)
        uploaded.insert(uploaded.end(), backend->commands()[i].pixels.begin(), backend->commands()[i].pixels.end());
    EXPECT_EQ(uploaded, pixels) << rowBytes << " bytes a row";
    EXPECT_EQ(image.getPixels(), nullptr);

    // Decoded again, the bands start over in a new texture.
    backend->clearCommands();
    ASSERT_EQ(image.decode(kFixtures + "seven.png"), ofImage::kLoaded);
    EXPECT_EQ(image.uploadRows(10), 0) << "one band may take the whole picture";
    // The new decode first deletes texture 1, then the first band creates texture 2.
    EXPECT_EQ(kinds(*backend), (std::vector<std::string>{"delete 1", "create 2 " + format + " " + width + " 5",
                                                         "upload 2 " + format + " " + width + " 5 0"}));
}

// The loader thread decodes; the main thread's later load only uploads, so
// it still succeeds when the file has gone meanwhile.
TEST(ofImage, DecodeTouchesNoGraphicsAndALaterLoadOnlyUploads) {
    ScopedRecordingBackend backend;
    // The process id in the folder name keeps runs on the same machine apart.
    const fs::path folder = fs::temp_directory_path() / ("pk_image_" + std::to_string(getpid()));
    fs::create_directories(folder);
    const std::string copy = (folder / "x.png").string();
    fs::copy_file(kFixtures + "half.png", copy, fs::copy_options::overwrite_existing);

    ofImage image;
    std::thread loader([&] { EXPECT_EQ(image.decode(copy), ofImage::kLoaded); });
    loader.join();
    // A decode, even on another thread, records no graphics command.
    EXPECT_TRUE(backend->commands().empty());
    // The file is gone before the load, which then works from the pixels already decoded.
    fs::remove_all(folder);
    EXPECT_EQ(image.load(copy, 1.0f, false), ofImage::kLoaded);
    EXPECT_EQ(kinds(*backend), (std::vector<std::string>{"create 1 rgba8 5 3", "upload 1 rgba8 5 3"}));
    // Another shrink factor is another picture: it must be decoded.
    EXPECT_EQ(image.load(copy, 2.0f, false), ofImage::kNotDecodable);
}

TEST(ofImage, WithoutAContextTheLoadAnswersNoTextureAndKeepsThePixels) {
    ScopedRecordingBackend backend;
    ofImage image;
    // With no context the load still decodes, but answers kNoTexture and keeps the pixels even
    // though freeing was asked.
    backend->setContextAvailable(false);
    EXPECT_EQ(image.load(kFixtures + "half.png", 1.0f, true), ofImage::kNoTexture);
    EXPECT_NE(image.getPixels(), nullptr);
    EXPECT_TRUE(backend->commands().empty());

    // From another thread the recording context is not current either.
    backend->setContextAvailable(true);
    int fromThread = -1;
    std::thread other([&] { fromThread = image.load(kFixtures + "half.png", 1.0f, true); });
    other.join();
    EXPECT_EQ(fromThread, ofImage::kNoTexture);
    EXPECT_TRUE(backend->commands().empty());

    // Back on the main thread with a context, the texture is made and the pixels are freed as
    // asked.
    EXPECT_EQ(image.load(kFixtures + "half.png", 1.0f, true), ofImage::kLoaded);
    EXPECT_EQ(image.getPixels(), nullptr);
}

TEST(ofImage, TextureMemoryPastTheBudgetIsReportedAndNothingIsKept) {
    ScopedRecordingBackend backend;
    // half.png needs 60 bytes, so a second copy (120 in all) passes the 100-byte budget.
    backend->setTextureByteBudget(100);
    ofImage first, second;
    EXPECT_EQ(first.loadImage(kFixtures + "half.png"), ofImage::kLoaded);  // 60 bytes
    EXPECT_EQ(second.loadImage(kFixtures + "half.png"), ofImage::kOutOfTextureMemory);
    // The failed load keeps no texture allocated.
    EXPECT_FALSE(second.getTextureReference().isAllocated());
    first.clear();
    // clear() gives back the first image's 60 bytes, so the second image now fits.
    EXPECT_EQ(backend->textureBytes(), 0);
    EXPECT_EQ(second.reload(), ofImage::kLoaded);
}

TEST(ofImage, ALostTextureIsReloadedInsteadOfDrawn) {
    ScopedRecordingBackend backend;
    ofImage image;
    ASSERT_EQ(image.load(kFixtures + "opaque.png", 1.0f, true), ofImage::kLoaded);
    backend->loseAllTextures();
    backend->clearCommands();
    // The lost texture is recreated and filled again as texture 2, and this draw records no quad.
    image.draw(10, 20);
    EXPECT_EQ(backend->descriptions(), (std::vector<std::string>{"create 2 rgb8 4 2", "upload 2 rgb8 4 2"}));
    backend->clearCommands();
    image.draw(10, 20);
    // The next draw binds and draws: the 4x2 picture spans 10,20 to 14,22 at its own size, with
    // full UVs.
    EXPECT_EQ(backend->descriptions(),
              (std::vector<std::string>{"bind 2", "quad 2: 10,20 14,20 14,22 10,22 uv 0,0 1,0 1,1 0,1"}));
}

TEST(ofImage, SubsectionsTakePixelsAndNegativeSizesMirror) {
    ScopedRecordingBackend backend;
    ofImage image;
    ASSERT_EQ(image.loadImage(kFixtures + "opaque.png"), ofImage::kLoaded);  // 4x2
    backend->clearCommands();
    // Destination rectangle first, then the source in picture pixels. Source x 1, width 2 of 4
    // gives u from 0.25 to 0.75; y 0, height 2 of 2 gives v from 0 to 1.
    image.drawSubsection(0, 0, 8, 4, 1, 0, 2, 2);
    image.drawSubsection(0, 0, 8, 4, 4, 0, -4, 2);   // mirrored left to right
    // Source x 4, width 1 runs u from 1 to 1.25, and y 2, height -2 runs v from 1 back to 0.
    image.drawSubsection(0, 0, 5, 8, 4, 2, 1, -2);   // and upside down
    const auto& lines = backend->descriptions();
    // One command before the three quads, which is left unchecked here.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], "quad 1: 0,0 8,0 8,4 0,4 uv 0.25,0 0.75,0 0.75,1 0.25,1");
    EXPECT_EQ(lines[2], "quad 1: 0,0 8,0 8,4 0,4 uv 1,0 0,0 0,1 1,1");
    EXPECT_EQ(lines[3], "quad 1: 0,0 5,0 5,8 0,8 uv 1,1 1.25,1 1.25,0 1,0");
}

// ---- A real OpenGL context ----

class ofImageOnGl : public ::testing::Test {
protected:
    void SetUp() override {
        // Without a headless context the test skips with the context's own error text.
        if (!gl().ok()) GTEST_SKIP() << gl().error();
    }
    static EglContext& gl() { return EglContext::shared(); }
};

TEST_F(ofImageOnGl, UploadedTexelsAreTheDecodedPixels) {
    for (const char* file : {"half.png", "opaque.png", "palette.png"}) {
        SCOPED_TRACE(file);
        ofImage image;
        ASSERT_EQ(image.loadImage(kFixtures + file), ofImage::kLoaded);
        const ofTextureData& data = image.getTextureReference().getTextureData();
        const int channels = image.getBitsPerPixel() / 8;
        std::vector<uint8_t> texels = EglContext::textureRGBA(data.textureID, data.width, data.height);
        for (int i = 0; i < data.width * data.height; ++i) {
            for (int c = 0; c < 4; ++c) {
                // Channels the picture lacks read back as 255, so 24-bit pictures come out opaque.
                const int expected = c < channels ? image.getPixels()[i * channels + c] : 255;
                ASSERT_EQ(texels[i * 4 + c], expected) << "texel " << i << " channel " << c;
            }
        }
    }
}

TEST_F(ofImageOnGl, TexelsUploadedARowAtATimeAreTheDecodedPixelsAndKeepTheOpacity) {
    for (const char* file : {"half.png", "opaque.png", "palette.png"}) {
        SCOPED_TRACE(file);
        ofImage whole, banded;
        ASSERT_EQ(whole.loadImage(kFixtures + file), ofImage::kLoaded);
        ASSERT_EQ(banded.decode(kFixtures + file), ofImage::kLoaded);
        int missing = banded.getPixelHeight();
        while (missing > 0) {
            // One row a call; each call must leave exactly one row fewer.
            const int left = banded.uploadRows(1);
            ASSERT_EQ(left, missing - 1);
            missing = left;
        }
        const ofTextureData& a = whole.getTextureReference().getTextureData();
        const ofTextureData& b = banded.getTextureReference().getTextureData();
        EXPECT_EQ(EglContext::textureRGBA(b.textureID, b.width, b.height),
                  EglContext::textureRGBA(a.textureID, a.width, a.height));
        EXPECT_EQ(banded.getTextureReference().isOpaque(), whole.getTextureReference().isOpaque());
    }
}

TEST_F(ofImageOnGl, DrawnPixelsLandWhereTheyWereAsked) {
    ofImage image;
    ASSERT_EQ(image.loadImage(kFixtures + "opaque.png"), ofImage::kLoaded);
    gl().beginFrame();
    // Blending is off so each pixel is the texel itself, not mixed with what was there.
    ofGetGraphicsBackend().setBlendMode(BlendMode::Disabled);
    ofGetGraphicsBackend().setColor(1, 1, 1, 1);
    image.draw(10, 20);  // one texel a pixel, so filtering blends nothing
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x) {
            const uint8_t* expected = image.getPixels() + (y * 4 + x) * 3;
            std::vector<uint8_t> got = gl().pixel(10 + x, 20 + y);
            for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[c], expected[c], 2) << x << "," << y << " channel " << c;
        }
    }
    // The pixels just outside the 4x2 quad still have alpha 0.
    EXPECT_EQ(gl().pixel(9, 20)[3], 0) << "nothing left of the picture";
    EXPECT_EQ(gl().pixel(14, 20)[3], 0) << "nothing right of it";
    EXPECT_EQ(gl().pixel(10, 22)[3], 0) << "nothing below it";
}

TEST_F(ofImageOnGl, ALoadFromAnotherThreadAnswersNoTexture) {
    ofImage image;
    int result = -1;
    // A thread without the context gets kNoTexture and no texture; the main thread's later load
    // then succeeds.
    std::thread loader([&] { result = image.load(kFixtures + "half.png", 1.0f, false); });
    loader.join();
    EXPECT_EQ(result, ofImage::kNoTexture);
    EXPECT_FALSE(image.getTextureReference().isAllocated());
    EXPECT_EQ(image.load(kFixtures + "half.png", 1.0f, false), ofImage::kLoaded);
    EXPECT_TRUE(image.getTextureReference().isValid());
}

TEST_F(ofImageOnGl, ATextureDeletedBehindTheImagesBackIsReloadedAtTheNextDraw) {
    ofImage image;
    ASSERT_EQ(image.load(kFixtures + "opaque.png", 1.0f, true), ofImage::kLoaded);
    GLuint name = image.getTextureReference().getTextureData().textureID;
    // Deleting the GL name behind the image's back makes isValid() false.
    glDeleteTextures(1, &name);
    EXPECT_FALSE(image.getTextureReference().isValid());

    gl().beginFrame();
    ofGetGraphicsBackend().setBlendMode(BlendMode::Disabled);
    // This draw only rebuilds the texture, and the second draw puts it on screen.
    image.draw(0, 0);
    EXPECT_TRUE(image.getTextureReference().isValid());
    image.draw(0, 0);
    ofImage reference;
    // A fresh decode supplies the expected colours, because this image freed its own pixels.
    ASSERT_EQ(reference.decode(kFixtures + "opaque.png"), ofImage::kLoaded);
    std::vector<uint8_t> topLeft = gl().pixel(0, 0);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(topLeft[c], reference.getPixels()[c], 2) << "channel " << c;
}

}  // namespace
