// The image cache's loader thread: the order it serves requests in, and its
// decoding while the main thread acquires, releases and purges (the test the
// ThreadSanitizer run is for). Textures go to the recording backend.

#include "media/ImageLoaderThread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "kit/ScopedRecordingBackend.h"
#include "utils/ofLog.h"
#include "media/ImageManager.h"
#include "media/ScalingImage.h"
#include "media/ScreenScaler.h"
#include "media/StdoutHold.h"
#include "utils/Waiting.h"

namespace {

namespace fs = std::filesystem;

const fs::path kPicture = fs::path(PK_TESTS_DIR) / "media/fixtures/cache/resolution/full/both.png";

class ImageLoaderThreadTest : public testing::Test {
protected:
    void SetUp() override {
        ScreenScaler::instance() = ScreenScaler();
        ScreenScaler::instance().setDesignSize(1024, 768);
        char pattern[] = "/tmp/image_loader_test_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        fs::create_directories(root / "resolution/full");
        fs::create_directories(root / "resolution/half");
        const std::string base = root.string();
        manager = std::make_unique<ImageManager>([base](const std::string& relative) { return base + "/" + relative; });
        manager->setResolutionSet(0, {"full", 1.0f});
    }
    void TearDown() override {
        manager.reset();
        setLogLevel(OF_WARNING);
        if (!root.empty()) fs::remove_all(root);
        ScreenScaler::instance() = ScreenScaler();
    }

    bool waitForState(const std::string& path, int state) const {
        const std::string key = ImageManager::cacheKey(manager->imagePath(path, 0));
        const auto deadline = waiting::deadline(std::chrono::seconds(10));
        while (std::chrono::steady_clock::now() < deadline) {
            std::optional<ImageManager::EntryStatus> status = manager->entryStatus(key);
            if (status && status->state == state) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    ScopedRecordingBackend backend;
    fs::path root;
    std::unique_ptr<ImageManager> manager;
};

TEST_F(ImageLoaderThreadTest, ServesTheNewestRequestFirst) {
    // Missing files, so that each decode writes one "no file" line in the
    // order the loader took them; the first one holds the loader until all
    // three others are queued.
    testing::internal::CaptureStdout();
    setLogLevel(OF_VERBOSE);
    bool queuedWhileHeld = false;
    {
        StdoutHold hold;
        manager->getLoader()->enqueue("gate.png", 0);
        if (waitForState("gate.png", ImageManager::kLoading)) {
            for (const char* name : {"a.png", "b.png", "c.png"}) manager->getLoader()->enqueue(name, 0);
            queuedWhileHeld = manager->getLoader()->pendingCount() == 3;
        }
    }
    const bool served = waitForState("a.png", ImageManager::kFailed);
    setLogLevel(OF_WARNING);
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(queuedWhileHeld);
    ASSERT_TRUE(served);
    std::vector<size_t> at;
    for (const char* name : {"gate.png", "c.png", "b.png", "a.png"}) {
        at.push_back(log.find("no file " + (root / "resolution/full" / name).string()));
        ASSERT_NE(at.back(), std::string::npos) << name << "\n" << log;
    }
    EXPECT_TRUE(std::is_sorted(at.begin(), at.end())) << log;
}

TEST_F(ImageLoaderThreadTest, DecodesWhileTheMainThreadAcquiresReleasesAndPurges) {
    // Half the pictures exist in set 0 only, the other half in set 1 only, so
    // the loader falls back too; one name exists nowhere.
    manager->setResolutionSet(1, {"half", 2.0f});
    constexpr int kPictures = 24;
    std::vector<std::string> names;
    for (int i = 0; i < kPictures; ++i) {
        names.push_back("p" + std::to_string(i) + ".png");
        fs::copy_file(kPicture, root / "resolution" / (i % 2 ? "half" : "full") / names.back());
    }
    names.push_back("nowhere.png");

    int acquired = 0;
    for (int round = 0; round < 4; ++round) {
        for (int i = kPictures; i >= 0; --i) manager->getLoader()->enqueue(names[i], i);
        // The loader serves names[0] first, as the main thread asks for it:
        // they meet on the same entries.
        while (manager->getLoader()->pendingCount() == names.size()) std::this_thread::yield();
        for (int i = 0; i <= kPictures; ++i) {
            ScalingImage* image = manager->acquireImage(names[i]);
            if (i == kPictures) {
                EXPECT_EQ(image, nullptr);
                continue;
            }
            ASSERT_NE(image, nullptr) << names[i];
            ++acquired;
            // 8 x 4 pixels, or the same at twice the size in set 1.
            EXPECT_FLOAT_EQ(image->getWidth(), i % 2 ? 16.0f : 8.0f) << names[i];
            EXPECT_TRUE(image->getTextureReference().isAllocated());
            if (i % 3 == 0) manager->releaseImage(names[i]);
            if (i % 5 == 0) manager->purgeUnused();
        }
        for (int i = 0; i < kPictures; ++i)
            if (i % 3 != 0) manager->releaseImage(names[i]);
    }
    EXPECT_EQ(acquired, 4 * kPictures);
    manager->purgeUnused();
    EXPECT_EQ(manager->byteTotal(), 0);
    for (int set = 0; set < 2; ++set) {
        for (const std::string& name : names) {
            std::optional<ImageManager::EntryStatus> status =
                manager->entryStatus(ImageManager::cacheKey(manager->imagePath(name, set)));
            if (status) {
                EXPECT_EQ(status->references, 0) << name;
            }
        }
    }
}

}  // namespace
