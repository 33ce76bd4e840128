#include "core/BackgroundWriter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/ScriptableDevice.h"

namespace {

// A device that records every write in order, refuses the paths it is told
// to, and holds a write of the gated path until the test opens the gate.
class GatedDevice : public ScriptableDevice {
public:
    bool writeDocument(const std::string& path, const std::string& text) override
    {
        std::unique_lock<std::mutex> lock(m_lock);
        writes.push_back(path + "=" + text);
        if (path == gated) {
            holding = true;
            m_changed.notify_all();
            m_changed.wait(lock, [this] { return !holding; });
        }
        if (refused.count(path))
            return false;
        lock.unlock();
        return ScriptableDevice::writeDocument(path, text);
    }
    // Waits until a write of the gated path is being held.
    void waitUntilHolding()
    {
        std::unique_lock<std::mutex> lock(m_lock);
        m_changed.wait(lock, [this] { return holding; });
    }
    void open()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        gated.clear();
        holding = false;
        m_changed.notify_all();
    }
    std::vector<std::string> takeWrites()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        std::vector<std::string> out;
        out.swap(writes);
        return out;
    }

    std::string gated;
    std::set<std::string> refused;

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<std::string> writes;
    bool holding = false;
};

// A writer with its reports collected in a queue the test drains, as the
// application's main-thread queue would.
class BackgroundWriterTest : public testing::Test {
protected:
    BackgroundWriterTest() : writer([this](std::function<void()> task) {
          std::lock_guard<std::mutex> lock(m_lock);
          m_posted.push_back(std::move(task));
      })
    {
        installDevice(std::unique_ptr<Device>(device));
    }
    ~BackgroundWriterTest() override
    {
        device->open();
        writer.stop();
        installDevice(nullptr);
    }
    size_t runPosted()
    {
        std::deque<std::function<void()>> posted;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            posted.swap(m_posted);
        }
        for (auto& task : posted)
            task();
        return posted.size();
    }

    GatedDevice* device = new GatedDevice;
    BackgroundWriter writer;

private:
    std::mutex m_lock;
    std::deque<std::function<void()>> m_posted;
};

TEST_F(BackgroundWriterTest, AFileWaitingToBeWrittenTakesOnlyItsNewestSnapshot)
{
    writer.start();
    device->gated = "a";
    writer.write("a", std::string("1"));
    device->waitUntilHolding();
    // While "a" is being written: snapshots 2 and 3 of it, one after the
    // other, then "b", then snapshots 4 and 5 of "a".
    writer.write("a", std::string("2"));
    writer.write("a", std::string("3"));
    writer.write("b", std::string("1"));
    writer.write("a", std::string("4"));
    writer.write("a", std::string("5"));
    device->open();
    writer.flush();
    // 3 replaced 2 and 5 replaced 4; 3 keeps its place before "b".
    EXPECT_EQ(device->takeWrites(), (std::vector<std::string>{"a=1", "a=3", "b=1", "a=5"}));
    EXPECT_EQ(device->files["a"], "5");
    EXPECT_EQ(device->files["b"], "1");
}

namespace {

// A device that holds every write while closed and checks each one as it
// lands: a process killed just after it must find every snapshot handed
// over before it on the disk, or a newer one of the same file.
class LandingChecker : public ScriptableDevice {
public:
    bool writeDocument(const std::string& path, const std::string& text) override
    {
        std::unique_lock<std::mutex> lock(m_lock);
        m_changed.wait(lock, [this] { return m_open; });
        const int version = std::stoi(text);
        m_disk[path] = version;
        order += path + std::to_string(version) + " ";
        for (const auto& earlier : m_handedOver) {
            if (earlier.first == path + std::to_string(version))
                break;
            const std::string file = earlier.first.substr(0, 1);
            if (m_disk[file] < earlier.second)
                behind += path + std::to_string(version) + " landed before " + earlier.first + "; ";
        }
        return ScriptableDevice::writeDocument(path, text);
    }
    // Hands over the next snapshot of the file (named by one letter).
    void handOver(BackgroundWriter& writer, char file)
    {
        const std::string path(1, file);
        int version;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            version = ++m_versions;
            m_handedOver.emplace_back(path + std::to_string(version), version);
        }
        writer.write(path, std::to_string(version));
    }
    void setOpen(bool open)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_open = open;
        m_changed.notify_all();
    }

    std::string order;
    std::string behind;

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::map<std::string, int> m_disk;
    std::vector<std::pair<std::string, int>> m_handedOver;
    int m_versions = 0;
    bool m_open = true;
};

} // namespace

// The settings, a game's save, then the settings again (as one reaction
// hands them over) must not let the save land ahead of the first settings,
// whatever waits before them; likewise for any run of hand-overs.
TEST(BackgroundWriterOrder, NoFileLandsAheadOfOneHandedOverBeforeIt)
{
    const char* const runs[] = {"xcec", "cec", "xcecec", "xabab", "xaab", "xabcab", "xcbacba", "xaaa", "xaxa"};
    for (const char* run : runs) {
        SCOPED_TRACE(run);
        auto* device = new LandingChecker;
        installDevice(std::unique_ptr<Device>(device));
        {
            BackgroundWriter writer([](std::function<void()> task) { task(); });
            writer.start();
            device->setOpen(false);
            for (const char* file = run; *file; ++file)
                device->handOver(writer, *file);
            device->setOpen(true);
            writer.flush();
        }
        EXPECT_EQ(device->behind, "") << "landed: " << device->order;
        installDevice(nullptr);
    }
}

TEST_F(BackgroundWriterTest, SnapshotsAreMadeIntoTextAndFreedOnTheWritersThread)
{
    struct Probe {
        std::thread::id* freedOn;
        ~Probe() { *freedOn = std::this_thread::get_id(); }
    };
    writer.start();
    std::thread::id serialisedOn, writtenFreedOn, replacedFreedOn;
    device->gated = "held";
    writer.write("held", std::string("x"));
    device->waitUntilHolding();
    {
        auto replaced = std::make_shared<Probe>(Probe{&replacedFreedOn});
        writer.write("file", [replaced] { return std::string("old"); });
        auto written = std::make_shared<Probe>(Probe{&writtenFreedOn});
        writer.write("file", [written, &serialisedOn] {
            serialisedOn = std::this_thread::get_id();
            return std::string("new");
        });
    }
    device->open();
    writer.flush();
    EXPECT_EQ(device->files["file"], "new");
    EXPECT_NE(serialisedOn, std::this_thread::get_id());
    EXPECT_EQ(writtenFreedOn, serialisedOn);
    EXPECT_EQ(replacedFreedOn, serialisedOn) << "a snapshot replaced while waiting goes with the writer too";
}

TEST_F(BackgroundWriterTest, AFailureIsReportedToTheMainThreadAndTheFileKeepsItsContent)
{
    writer.start();
    device->files["refused"] = "old";
    device->refused = {"refused"};
    int failures = 0;
    writer.write("refused", std::string("new"), [&failures] { ++failures; });
    writer.write("fine", std::string("new"), [&failures] { failures += 100; });
    writer.flush();
    EXPECT_EQ(failures, 0) << "reports run on the main thread only";
    EXPECT_EQ(runPosted(), 1u);
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(device->files["refused"], "old");
    EXPECT_EQ(device->files["fine"], "new");
}

TEST_F(BackgroundWriterTest, FlushingOneFileWaitsForItsWriteOnly)
{
    writer.start();
    writer.write("first", std::string("1"));
    writer.flush("first");
    EXPECT_EQ(device->files["first"], "1");

    device->gated = "slow";
    writer.write("slow", std::string("1"));
    device->waitUntilHolding();
    writer.flush("first");
    writer.flush("elsewhere");
    std::string text;
    EXPECT_TRUE(device->readDocument("first", text)) << "neither waits for the held write";
    device->open();
}

// An observer often refers to its caller's locals: once replaced, it is
// neither running nor called again, also when it replaces itself.
TEST_F(BackgroundWriterTest, AReplacedObserverIsNoLongerRunning)
{
    writer.start();
    std::mutex lock;
    std::condition_variable changed;
    bool entered = false, released = false;
    std::atomic<bool> finished{false};
    writer.setObserver([&](const std::string&, const std::string&, bool) {
        std::unique_lock<std::mutex> guard(lock);
        entered = true;
        changed.notify_all();
        changed.wait(guard, [&] { return released; });
        finished = true;
    });
    writer.write("a", std::string("1"));
    {
        std::unique_lock<std::mutex> guard(lock);
        changed.wait(guard, [&] { return entered; });
    }
    bool finishedWhenReplaced = false;
    std::thread replacer([&] {
        writer.setObserver(nullptr);
        finishedWhenReplaced = finished;
    });
    // Gives the replacer time to reach its wait; were it not to wait, it
    // would most likely be seen returning before the observer finished.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    {
        std::lock_guard<std::mutex> guard(lock);
        released = true;
        changed.notify_all();
    }
    replacer.join();
    EXPECT_TRUE(finishedWhenReplaced);

    int calls = 0;
    writer.setObserver([&](const std::string&, const std::string&, bool) {
        ++calls;
        writer.setObserver(nullptr);
    });
    writer.write("b", std::string("1"));
    writer.flush();
    writer.write("c", std::string("1"));
    writer.flush();
    EXPECT_EQ(calls, 1);
}

TEST_F(BackgroundWriterTest, StoppingWritesWhatIsQueuedAndLaterWritesHappenAtOnce)
{
    writer.start();
    device->gated = "a";
    writer.write("a", std::string("1"));
    device->waitUntilHolding();
    writer.write("b", std::string("1"));
    writer.write("c", std::string("1"));
    std::thread opener([this] { device->open(); });
    writer.stop();
    opener.join();
    EXPECT_EQ(device->takeWrites(), (std::vector<std::string>{"a=1", "b=1", "c=1"}));
    EXPECT_FALSE(writer.isRunning());

    device->refused = {"d"};
    bool failed = false;
    writer.write("d", std::string("1"), [&failed] { failed = true; });
    EXPECT_TRUE(failed) << "without the thread a failure is known at once";
    EXPECT_EQ(runPosted(), 0u);
}

TEST_F(BackgroundWriterTest, ReadsThroughTheInstalledWriterSeeTheNewestText)
{
    writer.start();
    setBackgroundWriter(&writer);
    for (int i = 0; i < 50; ++i) {
        saveDocument("doc", std::to_string(i));
        std::string text;
        ASSERT_TRUE(readSavedDocument("doc", text));
        EXPECT_EQ(text, std::to_string(i));
    }
    setBackgroundWriter(nullptr);
}

TEST_F(BackgroundWriterTest, AReadTakesTheNewestTextHandedOverWithoutWaitingForTheDisk)
{
    writer.start();
    setBackgroundWriter(&writer);
    device->files["doc"] = "old";
    device->gated = "doc";
    saveDocument("doc", [] { return std::string("made"); });
    device->waitUntilHolding();
    std::string text;
    ASSERT_TRUE(readSavedDocument("doc", text));
    EXPECT_EQ(text, "made") << "the write under way";
    saveDocument("doc", std::string("newer"));
    ASSERT_TRUE(readSavedDocument("doc", text));
    EXPECT_EQ(text, "newer") << "the snapshot waiting behind it";
    EXPECT_EQ(device->files["doc"], "old") << "neither read waited for the disk";
    device->open();
    writer.flush();
    EXPECT_EQ(device->takeWrites(), (std::vector<std::string>{"doc=made", "doc=newer"}));

    // A snapshot behind another file's write is made by the read, once.
    device->gated = "other";
    saveDocument("other", std::string("x"));
    device->waitUntilHolding();
    std::atomic<int> made{0};
    saveDocument("doc", [&made] {
        ++made;
        return std::string("late");
    });
    ASSERT_TRUE(readSavedDocument("doc", text));
    EXPECT_EQ(text, "late");
    device->open();
    writer.flush();
    EXPECT_EQ(made, 1) << "the writer writes the text the read made";
    EXPECT_EQ(device->files["doc"], "late");

    // A snapshot that cannot be made leaves the disk's text to read.
    writer.flush();
    saveDocument("doc", []() -> std::string { throw std::runtime_error("no text"); });
    text.clear();
    ASSERT_TRUE(readSavedDocument("doc", text));
    EXPECT_EQ(text, "late");

    // Two snapshots of the file waiting with another file between them: the
    // read takes the newer, and both are written in turn.
    writer.flush();
    device->takeWrites();
    device->gated = "other";
    saveDocument("other", std::string("y"));
    device->waitUntilHolding();
    saveDocument("doc", std::string("first"));
    saveDocument("third", std::string("z"));
    saveDocument("doc", [] { return std::string("second"); });
    ASSERT_TRUE(readSavedDocument("doc", text));
    EXPECT_EQ(text, "second");
    device->open();
    writer.flush();
    EXPECT_EQ(device->takeWrites(), (std::vector<std::string>{"other=y", "doc=first", "third=z", "doc=second"}));
    setBackgroundWriter(nullptr);
}

TEST(BackgroundWriterInstalled, WithoutAWriterFilesAreWrittenAtOnce)
{
    ScriptableDevice::Install device;
    ASSERT_EQ(getBackgroundWriter(), nullptr);
    bool failed = false;
    saveDocument("now", std::string("text"), [&failed] { failed = true; });
    EXPECT_EQ(device->files["now"], "text");
    EXPECT_FALSE(failed);
    saveDocument("later", [] { return std::string("made"); });
    EXPECT_EQ(device->files["later"], "made");
}

TEST(BackgroundWriterInstalled, WithoutADeviceTheFailureIsKnownAtOnce)
{
    ASSERT_EQ(getDevice(), nullptr);
    bool failed = false;
    saveDocument("nowhere", std::string("text"), [&failed] { failed = true; });
    EXPECT_TRUE(failed);
}

} // namespace
