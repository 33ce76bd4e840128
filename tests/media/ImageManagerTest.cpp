// The picture cache over two resolution sets made by tools/make_image_fixtures.sh
// ("full" at scale 1, "half" with half-size pictures at scale 2), copied to a
// temporary root per test so that a test may add files. Textures are made in
// a headless OpenGL context; the texture memory budget of the backend stands
// in for a driver that runs out.

#include "media/ImageManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "core/ScriptableDevice.h"
#include "kit/EglContext.h"
#include "kit/ScopedRecordingBackend.h"
#include "utils/ShellOutput.h"
#include "utils/ofLog.h"
#include "media/ImageLoaderThread.h"
#include "media/ScalingImage.h"
#include "media/ScreenScaler.h"
#include "media/QuadRequests.h"
#include "media/StdoutHold.h"
#include "media/PictureDevice.h"
#include "utils/Waiting.h"

namespace {

namespace fs = std::filesystem;

// The whole fixture tree is copied into each test's temporary root, so a test may add or change
// files there without touching the checked-in pictures.
const fs::path kFixtures = fs::path(PK_TESTS_DIR) / "media/fixtures/cache";

using Status = ImageManager::EntryStatus;

// The desktop device, with real picture loading, for one scope.
struct DesktopDevice {
    // The PictureDevice is installed for this object's lifetime, and null is installed again on
    // the way out, so the device does not outlive the test that made it.
    DesktopDevice() { installDevice(std::make_unique<PictureDevice>()); }
    ~DesktopDevice() { installDevice(nullptr); }
};

// Each test gets its own copy of the fixtures under root and a fresh manager with set 0 ("full",
// scale 1) and set 1 ("half", scale 2).
class ImageManagerTest : public testing::Test {
protected:
    void SetUp() override {
        // GTEST_SKIP in SetUp skips the test body, so a machine without a headless context reports
        // the context's error instead of failing every test.
        if (!EglContext::shared().ok()) GTEST_SKIP() << EglContext::shared().error();
        // The scaler is a shared singleton: it is reset and given a 1024 x 768 design size so that
        // no scale left by an earlier test changes the sizes asserted here.
        ScreenScaler::instance() = ScreenScaler();
        ScreenScaler::instance().setDesignSize(1024, 768);
        // mkdtemp rewrites the six X's in place, so the pattern must be a writable array; if the
        // ASSERT fails, SetUp returns with root still empty and TearDown removes nothing.
        char pattern[] = "/tmp/image_cache_test_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        fs::copy(kFixtures, root, fs::copy_options::recursive);
        manager = makeManager();
    }
    void TearDown() override {
        // The manager is destroyed first, while the root it reads from and the scaler it was built
        // against still exist.
        manager.reset();
        // The out-of-memory test limits texture bytes; -1, as that test itself uses to give memory
        // back, lifts the limit even when an assertion ended that test early.
        ofGetGraphicsBackend().setTextureByteBudget(-1);
        // Several tests raise the level to verbose to get the loader's "no file" lines; this puts
        // it back for the next test.
        setLogLevel(OF_WARNING);
        if (!root.empty()) fs::remove_all(root);
        ScreenScaler::instance() = ScreenScaler();
    }

    // SetUp and the table-driven tests use this, the latter to get an empty cache per case; the
    // resolver captures a copy of the root string, not the fixture, and prefixes it to every
    // relative path.
    std::unique_ptr<ImageManager> makeManager() const {
        const std::string base = root.string();
        auto made =
            std::make_unique<ImageManager>([base](const std::string& relative) { return base + "/" + relative; });
        made->setResolutionSet(0, {"full", 1.0f});
        made->setResolutionSet(1, {"half", 2.0f});
        return made;
    }
    std::string key(const std::string& path, int set) const {
        // Entries are looked up by the cache key of the path as resolved in the given set, so the
        // same name has a different entry in each set.
        return ImageManager::cacheKey(manager->imagePath(path, set));
    }
    // An empty optional means no entry exists; the tests read that as "purged" or "never created".
    std::optional<Status> entry(const std::string& path, int set) const { return manager->entryStatus(key(path, set)); }
    // Waits (a few seconds at most) until the entry reaches the state.
    bool waitForState(const std::string& path, int set, int state) const {
        // Polls once a millisecond; a missing entry counts as not yet there, and false on timeout
        // lets the caller fail with an ASSERT instead of hanging.
        const auto deadline = waiting::deadline(std::chrono::seconds(10));
        while (std::chrono::steady_clock::now() < deadline) {
            std::optional<Status> status = entry(path, set);
            if (status && status->state == state) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    // The picture file's pixels as ImageMagick reads them.
    std::vector<uint8_t> magickRGBA(const std::string& relative) const {
        // rgba:- makes ImageMagick write raw RGBA, four bytes a pixel, to stdout; for the 6 x 4
        // pattern that is 96 bytes, compared byte for byte with the texture read back.
        return shellBytes("convert '" + (root / relative).string() + "' rgba:-");
    }

    fs::path root;
    std::unique_ptr<ImageManager> manager;
};

TEST_F(ImageManagerTest, ThePathTwiceIsOneImageWithTwoReferencesKeptUntilAPurge) {
    ScalingImage* first = manager->acquireImage("both.png");
    ScalingImage* second = manager->acquireImage("both.png");
    ASSERT_NE(first, nullptr);
    // The second acquire finds the entry the first one made and adds a reference to the same image
    // instead of loading again.
    EXPECT_EQ(first, second);
    EXPECT_TRUE(glIsTexture(first->getTextureReference().getTextureData().textureID));
    EXPECT_EQ(first->getPixels(), nullptr) << "pixels are freed after the upload unless kept";
    EXPECT_EQ(entry("both.png", 0)->references, 2);
    // both.png is 8 x 4 pixels counted at three bytes each, 96 bytes; pattern.png below is 6 x 4
    // at four bytes, also 96.
    EXPECT_EQ(manager->byteTotal(), 8 * 4 * 3);

    manager->releaseImage("both.png");
    manager->releaseImage("both.png");
    manager->releaseImage("both.png");  // one too many changes nothing
    ASSERT_TRUE(entry("both.png", 0));
    // The count stops at zero, and an unreferenced entry stays ready: only a purge removes it.
    EXPECT_EQ(entry("both.png", 0)->references, 0);
    EXPECT_EQ(entry("both.png", 0)->state, ImageManager::kReady);

    // purgeUnused returns whether it freed anything, which is why the second call right after is
    // false.
    EXPECT_TRUE(manager->purgeUnused());
    EXPECT_FALSE(entry("both.png", 0));
    EXPECT_EQ(manager->byteTotal(), 0);
    EXPECT_FALSE(manager->purgeUnused());
    // An empty name yields no image.
    EXPECT_EQ(manager->acquireIfNamed(""), nullptr);
}

TEST_F(ImageManagerTest, APictureOnlyInTheNextSetIsFoundThroughTheFailureWhichIsRemembered) {
    // Set 0 has no such file, so the acquire records a failure there and takes the picture from
    // set 1.
    ScalingImage* image = manager->acquireImage("only_half.png");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(entry("only_half.png", 0)->state, ImageManager::kFailed);
    EXPECT_EQ(entry("only_half.png", 0)->references, 0);
    // The reference is counted on the set-1 entry that holds the image, not on the failed set-0
    // entry.
    EXPECT_EQ(entry("only_half.png", 1)->references, 1);

    // A file that appears in set 0 now is not looked for: the failure stands.
    fs::copy_file(root / "resolution/full/both.png", root / "resolution/full/only_half.png");
    // The remembered failure sends this acquire straight to set 1, so the same image comes back
    // and its count goes to 2.
    EXPECT_EQ(manager->acquireImage("only_half.png"), image);
    EXPECT_EQ(entry("only_half.png", 1)->references, 2);

    manager->releaseImage("only_half.png");
    manager->releaseImage("only_half.png");
    EXPECT_EQ(entry("only_half.png", 1)->references, 0);
    // The purge removes the unreferenced set-1 entry but keeps the set-0 failure.
    EXPECT_TRUE(manager->purgeUnused());
    EXPECT_FALSE(entry("only_half.png", 1));
    EXPECT_EQ(entry("only_half.png", 0)->state, ImageManager::kFailed);
}

// Every case expects a design size of 8 x 4: the pixel width times the scale, 8 x 1, 4 x 2, 4 x 2,
// 4 x 2, 2 x 4 and 4 x 2, is always 8.
TEST_F(ImageManagerTest, ReducedFilesShrinkFactorsAndSetScalesKeepTheDesignSize) {
    struct Case {
        const char* what;
        const char* path;
        float shrink;  // 0: none
        int pixelWidth, pixelHeight;
        float loadFactor, resolutionFactor, scale;
        // The first pixel's bytes differ between the fixture files, so they show which file was
        // decoded.
        uint8_t rgb[3];  // which file was read
    } cases[] = {
        {"as stored", "both.png", 0, 8, 4, 1, 1, 1, {0xc0, 0x30, 0x20}},
        {"only the _2 file exists", "reduced.png", 0, 4, 2, 1, 2, 2, {0xa0, 0xa0, 0x20}},
        {"shrink 2 reads the half-size set", "both.png", 2, 4, 2, 1, 2, 2, {0x20, 0x40, 0xc0}},
        {"shrink 2 without a half-size file", "full_only.png", 2, 4, 2, 2, 1, 2, {0x80, 0x40, 0xa0}},
        {"shrink 4", "full_only.png", 4, 2, 1, 4, 1, 4, {0x80, 0x40, 0xa0}},
        {"only in the set of scale 2", "only_half.png", 0, 4, 2, 1, 1, 2, {0x20, 0xa0, 0x40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh manager per case, so neither an override nor a cached entry from the previous
        // case is reused.
        manager = makeManager();
        // The override has to be set before the acquire that decodes the picture.
        if (c.shrink != 0) manager->setScaleOverride(c.path, c.shrink);
        // The true asks to keep the pixels after the upload, which the check of the first pixel
        // needs.
        ScalingImage* image = manager->acquireImage(c.path, true);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->getPixelWidth(), c.pixelWidth);
        EXPECT_EQ(image->getPixelHeight(), c.pixelHeight);
        EXPECT_FLOAT_EQ(image->loadFactor, c.loadFactor);
        EXPECT_FLOAT_EQ(image->resolutionFactor, c.resolutionFactor);
        EXPECT_FLOAT_EQ(image->scale, c.scale);
        EXPECT_FLOAT_EQ(image->getWidth(), 8);
        EXPECT_FLOAT_EQ(image->getHeight(), 4);
        ASSERT_NE(image->getPixels(), nullptr) << "kept pixels";
        EXPECT_EQ(std::vector<uint8_t>(image->getPixels(), image->getPixels() + 3),
                  std::vector<uint8_t>(c.rgb, c.rgb + 3));
        manager->releaseImage(c.path);
    }
}

TEST_F(ImageManagerTest, APictureDecodedByTheLoaderGetsItsTextureAndOneReferenceWhenAcquired) {
    // Only the loader decodes here; the main thread merely polls the entry's state.
    manager->getLoader()->enqueue("pattern.png", 5);
    ASSERT_TRUE(waitForState("pattern.png", 0, ImageManager::kDecoded));
    const Status decoded = *entry("pattern.png", 0);
    EXPECT_EQ(decoded.references, 0);
    ASSERT_NE(decoded.image, nullptr);
    EXPECT_FALSE(const_cast<ScalingImage*>(decoded.image)->getTextureReference().isAllocated());
    // A decoded entry has an image but no texture yet, so it adds nothing to the byte total.
    EXPECT_EQ(manager->byteTotal(), 0) << "only pictures with textures count";

    // Acquiring a decoded entry uploads its texture, moves it to ready and gives it its first
    // reference.
    ScalingImage* image = manager->acquireImage("pattern.png");
    EXPECT_EQ(image, decoded.image);
    EXPECT_EQ(entry("pattern.png", 0)->state, ImageManager::kReady);
    EXPECT_EQ(entry("pattern.png", 0)->references, 1);
    EXPECT_EQ(manager->byteTotal(), 6 * 4 * 4);
    const ofTextureData& data = image->getTextureReference().getTextureData();
    // The texture is read back from the GL context and compared with ImageMagick's decoding of the
    // same file.
    EXPECT_EQ(EglContext::textureRGBA(data.textureID, 6, 4), magickRGBA("resolution/full/pattern.png"));
    manager->releaseImage("pattern.png");
}

TEST_F(ImageManagerTest, APictureDecodedAheadIsUploadedInBandsAndTheAcquireTakesItAsItIs) {
    // With no entry for the path there is nothing to band.
    EXPECT_FALSE(manager->uploadDecodedBand("pattern.png", 48)) << "nothing decoded: nothing to do";
    EXPECT_EQ(manager->decodedBandCount("pattern.png", 48), 0);
    // load decodes ahead on the calling thread, leaving the entry decoded without a texture.
    ASSERT_TRUE(manager->load("pattern.png", false, false, 0));
    // A picture found only in the next set is measured there.
    ASSERT_TRUE(manager->load("only_half.png", false, false, 0));
    // only_half.png has no set-0 file, so a count above zero shows its bands come from the set-1
    // entry.
    EXPECT_GT(manager->decodedBandCount("only_half.png", 48), 0);
    // Rows are never split: 40 bytes take one row of 24 a band, four bands.
    EXPECT_EQ(manager->decodedBandCount("pattern.png", 40), 4);
    // Any band size of at least the whole 96 bytes gives one band.
    EXPECT_EQ(manager->decodedBandCount("pattern.png", 1 << 20), 1);
    ASSERT_EQ(manager->decodedBandCount("pattern.png", 48), 2);

    // 48 bytes are two rows of six texels: two bands, then nothing is missing.
    EXPECT_TRUE(manager->uploadDecodedBand("pattern.png", 48));
    // Uploading bands never hands the picture out: the state stays decoded and no reference is
    // taken.
    EXPECT_EQ(entry("pattern.png", 0)->state, ImageManager::kDecoded) << "not handed out half filled";
    EXPECT_EQ(entry("pattern.png", 0)->references, 0);
    EXPECT_FALSE(manager->uploadDecodedBand("pattern.png", 48));

    ScalingImage* image = manager->acquireImage("pattern.png");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(entry("pattern.png", 0)->state, ImageManager::kReady);
    EXPECT_EQ(entry("pattern.png", 0)->references, 1);
    // The kept pixels are freed once the acquire has made the texture whole.
    EXPECT_EQ(image->getPixels(), nullptr) << "freed once the texture is whole";
    EXPECT_EQ(manager->byteTotal(), 6 * 4 * 4);
    const ofTextureData& data = image->getTextureReference().getTextureData();
    EXPECT_EQ(EglContext::textureRGBA(data.textureID, 6, 4), magickRGBA("resolution/full/pattern.png"));
    // A ready entry has no bands left, so both calls report nothing.
    EXPECT_FALSE(manager->uploadDecodedBand("pattern.png", 48)) << "ready: nothing to do";
    EXPECT_EQ(manager->decodedBandCount("pattern.png", 48), 0);
    manager->releaseImage("pattern.png");

    // A band that stops part way: the acquire uploads the rest.
    ASSERT_TRUE(manager->load("full_only.png", false, false, 0));
    // One byte is less than a row; since rows are never split, the band takes a single row and the
    // rest remains.
    EXPECT_TRUE(manager->uploadDecodedBand("full_only.png", 1));
    ScalingImage* rest = manager->acquireImage("full_only.png");
    ASSERT_NE(rest, nullptr);
    const ofTextureData& restData = rest->getTextureReference().getTextureData();
    // Width and height are taken from the texture data, since this picture's size is not asserted
    // here.
    EXPECT_EQ(EglContext::textureRGBA(restData.textureID, restData.width, restData.height),
              magickRGBA("resolution/full/full_only.png"));
    manager->releaseImage("full_only.png");
}

TEST_F(ImageManagerTest, APurgeByPathDeletesOnlyThatPictureAndOnlyOnceNobodyHoldsIt) {
    ASSERT_NE(manager->acquireImage("pattern.png"), nullptr);
    ASSERT_NE(manager->acquireImage("only_half.png"), nullptr);
    ASSERT_NE(manager->acquireImage("both.png"), nullptr);
    manager->releaseImage("both.png");
    // A held picture is not purged; false and the entry remain.
    EXPECT_FALSE(manager->purgeUnused("pattern.png")) << "held";
    EXPECT_TRUE(entry("pattern.png", 0));
    manager->releaseImage("pattern.png");
    manager->releaseImage("only_half.png");
    // Only the named picture goes; both.png stays although it is unheld too.
    EXPECT_TRUE(manager->purgeUnused("pattern.png"));
    EXPECT_FALSE(entry("pattern.png", 0));
    // Through the failure of the first set, as the acquire found it.
    EXPECT_TRUE(manager->purgeUnused("only_half.png"));
    EXPECT_FALSE(entry("only_half.png", 1));
    EXPECT_EQ(entry("only_half.png", 0)->state, ImageManager::kFailed) << "the failure is remembered";
    // A path with no entry frees nothing.
    EXPECT_FALSE(manager->purgeUnused("missing.png"));
    EXPECT_TRUE(entry("both.png", 0)) << "unheld, but not named";
    // Only both.png still has a texture, so the total is exactly its size.
    EXPECT_EQ(manager->byteTotal(), entry("both.png", 0)->image->getByteSize());
}

TEST_F(ImageManagerTest, AnAcquireMeetingADecodeInProgressWaitsForIt) {
    // The loader stops at its "no file" line for set 0, its entry loading.
    setLogLevel(OF_VERBOSE);
    StdoutHold hold;
    manager->getLoader()->enqueue("only_half.png", 0);
    // The hold blocks the loader's verbose "no file" line, so the set-0 entry stays loading until
    // the hold ends.
    const bool loading = waitForState("only_half.png", 0, ImageManager::kLoading);
    // The acquire meets a loading entry and waits; the timed release lets the loader go on after
    // 20 ms, without which the acquire would wait on a loader that waits on the hold.
    hold.releaseIn(std::chrono::milliseconds(20));
    ScalingImage* image = loading ? manager->acquireImage("only_half.png") : nullptr;
    // Ended before any ASSERT can return from the test with the loader still held.
    hold.release();
    ASSERT_TRUE(loading);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(entry("only_half.png", 0)->state, ImageManager::kFailed);
    EXPECT_EQ(entry("only_half.png", 1)->references, 1);
    // The half-size picture from set 1 still has the design width 8.
    EXPECT_FLOAT_EQ(image->getWidth(), 8);
    manager->releaseImage("only_half.png");
}

TEST_F(ImageManagerTest, APurgeKeepsLoadingFailedAndHeldEntries) {
    ScalingImage* held = manager->acquireImage("both.png");
    ASSERT_NE(manager->acquireImage("full_only.png"), nullptr);
    manager->releaseImage("full_only.png");
    // missing.png exists in neither set, so a failure is kept for each set.
    EXPECT_EQ(manager->acquireImage("missing.png"), nullptr);
    manager->getLoader()->enqueue("pattern.png", 0);
    ASSERT_TRUE(waitForState("pattern.png", 0, ImageManager::kDecoded));

    setLogLevel(OF_VERBOSE);
    StdoutHold hold;
    manager->getLoader()->enqueue("stalled.png", 0);
    const bool loading = waitForState("stalled.png", 0, ImageManager::kLoading);
    // Purges while the loader is stalled on stalled.png with its entry loading.
    const bool freed = manager->purgeUnused();
    // Read before the hold ends, so the loader cannot have finished the entry yet.
    const std::optional<Status> stalled = entry("stalled.png", 0);
    hold.release();

    ASSERT_TRUE(loading);
    EXPECT_TRUE(freed);
    ASSERT_TRUE(stalled);
    EXPECT_EQ(stalled->state, ImageManager::kLoading);
    EXPECT_EQ(entry("both.png", 0)->image, held);
    EXPECT_EQ(entry("missing.png", 0)->state, ImageManager::kFailed);
    EXPECT_EQ(entry("missing.png", 1)->state, ImageManager::kFailed);
    EXPECT_FALSE(entry("full_only.png", 0)) << "ready, unreferenced";
    EXPECT_FALSE(entry("pattern.png", 0)) << "decoded, unreferenced";
    // Only the held both.png keeps a texture: 96 bytes.
    EXPECT_EQ(manager->byteTotal(), 8 * 4 * 3);
    manager->releaseImage("both.png");
}

// After a screen change: what was shown and given back goes, what the
// loader decoded ahead for the next screen and what is held stay.
TEST_F(ImageManagerTest, APurgeOfReleasedPicturesKeepsThoseDecodedAheadAndThoseHeld) {
    ScalingImage* held = manager->acquireImage("both.png");
    ASSERT_NE(manager->acquireImage("full_only.png"), nullptr);
    manager->releaseImage("full_only.png");
    manager->getLoader()->enqueue("pattern.png", 0);
    ASSERT_TRUE(waitForState("pattern.png", 0, ImageManager::kDecoded));

    // Unlike purgeUnused, which drops pattern.png above, this keeps an entry that was decoded but
    // never acquired.
    EXPECT_TRUE(manager->purgeReleased());
    EXPECT_FALSE(entry("full_only.png", 0)) << "shown, then released";
    ASSERT_TRUE(entry("pattern.png", 0));
    EXPECT_EQ(entry("pattern.png", 0)->state, ImageManager::kDecoded);
    EXPECT_EQ(entry("both.png", 0)->image, held);
    EXPECT_EQ(manager->byteTotal(), 8 * 4 * 3);
    // The first call freed everything it may free, so a second returns false.
    EXPECT_FALSE(manager->purgeReleased()) << "nothing left to free";
    manager->releaseImage("both.png");
}

TEST_F(ImageManagerTest, OutOfTextureMemoryPurgesUnusedPicturesAndRetriesWhileThatFreesSomething) {
    // Every picture here takes 96 bytes of texture.
    struct Case {
        const char* what;
        int64_t budget;
        bool decodedByLoader;  // the acquire finishes the loader's picture
        bool unusedPicture;    // a ready picture nobody holds, to be purged
        // Whether the acquire is expected to return the picture: with 192 bytes, the held both.png
        // and the unused full_only.png fill the budget, so pattern.png fits only after
        // full_only.png is purged; with 96 bytes, both.png alone fills it and nothing can be
        // purged.
        bool loaded;
    } cases[] = {
        {"a purge makes room", 192, false, true, true},
        {"nothing to purge", 96, false, false, false},
        {"a purge makes room for a decoded picture, which it spares", 192, true, true, true},
        {"nothing to purge for a decoded picture", 96, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh manager per case, so entries and failures from the previous case are gone.
        manager = makeManager();
        ASSERT_NE(manager->acquireImage("both.png"), nullptr);
        if (c.unusedPicture) {
            ASSERT_NE(manager->acquireImage("full_only.png"), nullptr);
            manager->releaseImage("full_only.png");
        }
        const ScalingImage* decoded = nullptr;
        if (c.decodedByLoader) {
            manager->getLoader()->enqueue("pattern.png", 0);
            ASSERT_TRUE(waitForState("pattern.png", 0, ImageManager::kDecoded));
            decoded = entry("pattern.png", 0)->image;
        }
        // Set after the setup, so the pictures uploaded above are not limited.
        ofGetGraphicsBackend().setTextureByteBudget(c.budget);

        ScalingImage* image = manager->acquireImage("pattern.png");
        EXPECT_EQ(image != nullptr, c.loaded);
        // Without an unused picture full_only.png never had an entry; with one, the purge made for
        // room removed it.
        EXPECT_FALSE(entry("full_only.png", 0)) << "purged on the way";
        EXPECT_EQ(entry("both.png", 0)->references, 1);
        if (c.loaded) {
            if (decoded) {
                EXPECT_EQ(image, decoded);
            }
            EXPECT_EQ(entry("pattern.png", 0)->references, 1);
            EXPECT_TRUE(glIsTexture(image->getTextureReference().getTextureData().textureID));
            manager->releaseImage("pattern.png");
        } else if (!c.decodedByLoader) {
            // Failed and kept so: a release by path for the failed acquire
            // finds nothing to take, even once memory is back.
            ASSERT_TRUE(entry("pattern.png", 0));
            // The failed upload is kept as a failure with no reference, so no reference has to be
            // given back for it.
            EXPECT_EQ(entry("pattern.png", 0)->state, ImageManager::kFailed);
            EXPECT_EQ(entry("pattern.png", 0)->references, 0);
            ofGetGraphicsBackend().setTextureByteBudget(-1);
            // The remembered failure wins even with the limit lifted: no retry.
            EXPECT_EQ(manager->acquireImage("pattern.png"), nullptr);
            manager->releaseImage("pattern.png");
            EXPECT_EQ(entry("pattern.png", 0)->references, 0);
            // Neither the failure nor the held both.png can be purged.
            EXPECT_FALSE(manager->purgeUnused());
            EXPECT_EQ(entry("both.png", 0)->references, 1);
        } else {
            // A picture the loader decoded is dropped, and decoded again when
            // next asked for.
            EXPECT_FALSE(entry("pattern.png", 0));
            ofGetGraphicsBackend().setTextureByteBudget(-1);
            ASSERT_NE(manager->acquireImage("pattern.png"), nullptr);
            manager->releaseImage("pattern.png");
        }
        // Lifted before the release and the next case, whichever branch ran.
        ofGetGraphicsBackend().setTextureByteBudget(-1);
        manager->releaseImage("both.png");
    }
}

TEST_F(ImageManagerTest, ALoadWithoutGraphicsContextGivesUpWithALogLine) {
    ScopedRecordingBackend backend;
    // The recording backend, active for this scope, reports no context, so the upload cannot
    // happen.
    backend->setContextAvailable(false);
    testing::internal::CaptureStdout();
    EXPECT_EQ(manager->acquireImage("both.png"), nullptr);
    const std::string log = testing::internal::GetCapturedStdout();
    // The line names the set-0 path.
    EXPECT_NE(log.find("OF_ERROR: ImageManager: " + (root / "resolution/full/both.png").string() +
                       " not loaded: no graphics context on this thread"),
              std::string::npos)
        << log;
    EXPECT_EQ(entry("both.png", 0)->state, ImageManager::kFailed);
    // Both sets are tried and both failures are kept.
    EXPECT_EQ(entry("both.png", 1)->state, ImageManager::kFailed);
}

TEST_F(ImageManagerTest, AFullPathIsReadThroughTheDeviceWithoutResolutionOrFallback) {
    DesktopDevice device;
    fs::copy_file(root / "resolution/full/both.png", root / "downloaded.png");
    const std::string full = (root / "downloaded.png").string();
    // The third argument marks a full path: the entry is keyed by the path itself, read through
    // the device, with no set resolution.
    ScalingImage* image = manager->acquireImage(full, false, true);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getPixelWidth(), 8);
    EXPECT_EQ(manager->entryStatus(full)->references, 1);
    // No set-0 or set-1 entry was made for it.
    EXPECT_EQ(manager->entryCount(), 1u) << "nothing resolved into a set";

    // Missing in its folder, though both sets hold a picture of that name.
    const std::string elsewhere = (root / "both.png").string();
    // No fallback to the sets: the path fails where it is.
    EXPECT_EQ(manager->acquireImage(elsewhere, false, true), nullptr);
    EXPECT_EQ(manager->entryStatus(elsewhere)->state, ImageManager::kFailed);
    EXPECT_EQ(manager->entryCount(), 2u);

    // The loader leaves full paths alone.
    EXPECT_FALSE(manager->load((root / "resolution/full/pattern.png").string(), false, true, 0));
    EXPECT_EQ(manager->entryCount(), 2u);

    // The release needs the same full-path flag to reach the entry keyed by the path.
    manager->releaseImage(full, true);
    EXPECT_EQ(manager->entryStatus(full)->references, 0);
}

TEST_F(ImageManagerTest, ACachedPictureDrawsThroughTheDevicesVertexBuffer) {
    ScalingImage* image = manager->acquireImage("pattern.png");
    ASSERT_NE(image, nullptr);
    PictureDevice device;
    // A buffer for no quads is refused; twelve is enough for the three quads below.
    EXPECT_EQ(device.createVertexBuffer(0), nullptr);
    std::unique_ptr<VertexBuffer> buffer(device.createVertexBuffer(12));
    ASSERT_TRUE(buffer);

    EglContext& gl = EglContext::shared();
    gl.beginFrame();
    // With blending off, each pixel gets the quad's color as it is, alpha included, so the orange
    // quad reads back its alpha of 128.
    ofGetGraphicsBackend().setBlendMode(BlendMode::Disabled);
    // One texel a pixel, so that filtering blends nothing: the picture as it
    // is, an untextured quad in half-transparent orange, and the picture
    // tinted green by its vertices (after a texture change, so a new batch).
    buffer->addQuad(makeQuad(10, 20, 6, 4, 6, 4, image));
    buffer->addQuad(makeQuad(30, 20, 4, 4, 0, 0, nullptr, 0, 0xff800080));
    buffer->addQuad(makeQuad(10, 40, 6, 4, 6, 4, image, 0, 0x00ff00ff));
    buffer->flush();

    const std::vector<uint8_t> texels = magickRGBA("resolution/full/pattern.png");
    ASSERT_EQ(texels.size(), 6u * 4 * 4);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 6; ++x) {
            const uint8_t* texel = &texels[(y * 6 + x) * 4];
            const std::vector<uint8_t> plain = gl.pixel(10 + x, 20 + y);
            const std::vector<uint8_t> tinted = gl.pixel(10 + x, 40 + y);
            for (int c = 0; c < 4; ++c) {
                // A tolerance of 2 allows for rounding in the texture sampling.
                EXPECT_NEAR(plain[c], texel[c], 2) << x << "," << y << " channel " << c;
                // The green tint zeroes red and blue, leaving the texel's green and alpha.
                EXPECT_NEAR(tinted[c], c == 0 || c == 2 ? 0 : texel[c], 2) << x << "," << y << " channel " << c;
            }
        }
    }
    // The vertex color 0xff800080 reads back as bytes 255, 128, 0, 128.
    EXPECT_EQ(gl.pixel(31, 21), (std::vector<uint8_t>{255, 128, 0, 128}));
    // The picture covers x 10 to 15, so columns 9 and 16 lie outside it.
    EXPECT_EQ(gl.pixel(9, 20)[3], 0) << "nothing left of the picture";
    EXPECT_EQ(gl.pixel(16, 20)[3], 0) << "nothing right of it";
    manager->releaseImage("pattern.png");
}

TEST_F(ImageManagerTest, ImagePathsJoinTheRootTheSetAndThePathWithoutDoubledSlashes) {
    const std::string base = root.string();
    // The set's folder goes between root/resolution and the relative path.
    EXPECT_EQ(manager->imagePath("a/b.png", 0), base + "/resolution/full/a/b.png");
    // A leading slash in the path is not doubled.
    EXPECT_EQ(manager->imagePath("/a/b.png", 1), base + "/resolution/half/a/b.png");
    // An unknown set adds no folder.
    EXPECT_EQ(manager->imagePath("b.png", 7), base + "/resolution/b.png") << "unknown set";
    // Asking about set 7 did not add a set.
    EXPECT_EQ(manager->resolutionSetCount(), 2) << "asking for a set creates none";
    // Keys always start with a slash, whether or not the path does.
    EXPECT_EQ(ImageManager::cacheKey("x/y.png"), "/x/y.png");
}

}  // namespace
