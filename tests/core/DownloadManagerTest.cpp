/*
 * Exercises CommonDownloadManager against a local EchoServer, whose reply body is the request as
 * JSON and which takes delay and status from the query. LocalFilesDevice writes into a fresh
 * temporary data folder. A download is followed from DownloadTask's path rules through the HTTP
 * client's queue to one finished or failed delegate call. The tests cover duplicate requests,
 * failures, log lines, cancellation and a deleted manager. RecordingDelegate collects callbacks
 * under a mutex, and the tests wait either on it or on drainClient, which waits for the client
 * queue to go idle.
 */
#include "core/CommonDownloadManager.h"

#include "HttpTestServer.h"
#include "core/TestServices.h"
#include "core/ScriptableDevice.h"
#include "core/ofxHttpUtils.h"
#include "core/LocalFilesDevice.h"
#include "core/FileText.h"
#include "utils/Waiting.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>

using namespace httptest;
using namespace std::chrono_literals;

namespace {

// One delegate callback, where finished tells downloadFinished apart from downloadFailed.
struct DelegateCall {
    bool finished = false;
    std::string url;
    std::string detail;  // local path or reason
};

class RecordingDelegate : public DownloadManagerDelegate {
public:
    void downloadFinished(const std::string& url, const std::string& localPath) override {
        record({true, url, localPath});
    }
    void downloadFailed(const std::string& url, const std::string& reason) override { record({false, url, reason}); }

    // Blocks until at least count calls have arrived or the scaled 20 second limit passes, and
    // returns false on timeout. The predicate also covers calls recorded before the wait began and
    // spurious wakeups.
    bool waitFor(size_t count) {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_changed.wait_for(lock, waiting::scaled(20s), [&] { return m_calls.size() >= count; });
    }
    // Returns a copy, so the caller can read it while callbacks keep arriving.
    std::vector<DelegateCall> calls() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_calls;
    }

private:
    // Appends and notifies under the lock, so a waiting waitFor sees the new size.
    void record(const DelegateCall& call) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_calls.push_back(call);
        m_changed.notify_all();
    }
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<DelegateCall> m_calls;
};

// Returns the entries directly inside the folder, without "." and "..", in readdir order. A folder
// that cannot be opened gives an empty list.
std::vector<std::string> folderNames(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        closedir(dir);
    }
    return names;
}

// Short connect and receive limits for queued requests bound how long the failing-connection cases
// can take.
HttpTimeouts shortTimeouts() {
    HttpTimeouts t;
    t.queuedConnect = 2000ms;
    t.queuedReceive = 3000ms;
    return t;
}

// A data folder of its own, the real file access of the desktop device and
// a manager on a client of its own.
class DownloadManagerTest : public testing::Test {
protected:
    // mkdtemp fills in the XXXXXX in place, so folder is read from the buffer after the call.
    // TestServices gets an empty root and this folder as its data folder. The device is owned by
    // installDevice, and the raw pointer is kept only to change its flags. The manager sends
    // through this fixture's client.
    void SetUp() override {
        char pattern[] = "/tmp/pk_downloadsXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        services = std::make_unique<TestServices>(std::string(), folder);
        device = new LocalFilesDevice();
        device->flags["isNetworkAvailable"] = true;
        installDevice(std::unique_ptr<Device>(device));
        manager.reset(new CommonDownloadManager(&http));
    }
    // Teardown reverses SetUp: the manager goes first, then the device and services, and the
    // folder on disk last.
    void TearDown() override {
        manager.reset();
        installDevice(nullptr);
        services.reset();
        std::system(("rm -rf '" + folder + "'").c_str());
    }

    // Every download asked for so far has been answered and handed on.
    void drainClient() { ASSERT_TRUE(waiting::waitUntil([&] { return http.queueIsIdle(); }, 20s)); }

    // http is declared after server, so the client is destroyed before the server it talks to.
    EchoServer server;
    ofxHttpUtils http{shortTimeouts()};
    std::unique_ptr<TestServices> services;
    LocalFilesDevice* device = nullptr;
    std::string folder;
    std::unique_ptr<CommonDownloadManager> manager;
};

// The local name keeps its folder and stem but takes the extension after the address's last ".",
// so pic.tar.gz gives .gz, and a local name without an extension gains one. Refused are: names
// using "..", absolute paths, backslashes, "c:", a trailing slash, a name that is only an
// extension, an address with no extension or an empty stem, an extension that would hold slashes,
// and a bare name with no address.
TEST_F(DownloadManagerTest, TaskSplitsAddressAndLocalPathAndRefusesNamesThatLeaveTheDataFolder) {
    struct Case {
        const char* url;
        const char* local;
        const char* written;  // relative to the data folder; null when refused
    };
    const Case cases[] = {
        {"http://h.example.com/a/pic.jpg", "x.png", "x.jpg"},
        {"http://h.example.com/a/pic.jpg", "promo/x.png", "promo/x.jpg"},
        {"http://h.example.com/a/pic.jpg", "promo/x", "promo/x.jpg"},
        {"http://h.example.com/a/pic.tar.gz", "promo/x.png", "promo/x.gz"},
        {"http://h.example.com/a/pic.jpg", "../x.png", nullptr},
        {"http://h.example.com/a/pic.jpg", "promo/../../x.png", nullptr},
        {"http://h.example.com/a/pic.jpg", "/etc/x.png", nullptr},
        {"http://h.example.com/a/pic.jpg", "promo\\x.png", nullptr},
        {"http://h.example.com/a/pic.jpg", "c:x.png", nullptr},
        {"http://h.example.com/a/pic.jpg", "promo/", nullptr},
        {"http://h.example.com/a/pic.jpg", ".png", nullptr},
        {"http://h.example.com/a/pic", "x.png", nullptr},
        {"http://h.example.com/a/.jpg", "x.png", nullptr},
        {"http://h.example.com/a/pic.x/../../../etc", "x.png", nullptr},
        {"pic.jpg", "x.png", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.url) + " -> " + c.local);
        DownloadTask task(nullptr, c.url, c.local);
        EXPECT_EQ(task.isValid(), c.written != nullptr);
        if (!c.written) continue;
        EXPECT_EQ(task.getUrl(), c.url);
        EXPECT_EQ(task.getLocalPath(), folder + "/" + c.written);
        // A task made with a null delegate holds no delegates.
        EXPECT_TRUE(task.delegates().empty());
    }
    RecordingDelegate delegate;
    DownloadTask task(&delegate, "http://h.example.com/a/pic.jpg", "x.png");
    // Adding the constructor's delegate again does not duplicate it. A local name with no folder
    // gives an empty localFolder().
    task.addDelegate(&delegate);
    EXPECT_EQ(task.delegates().size(), 1u);
    EXPECT_EQ(task.localFolder(), "");
}

// The file holds the echo reply, so parsing it shows a GET for the requested path. Once the
// delegate has been told, nothing is downloading into banners/ any more.
TEST_F(DownloadManagerTest, FileLandsInTheDataFolderUnderTheRemoteExtension) {
    ASSERT_TRUE(server.ok());
    RecordingDelegate delegate;
    std::string url = server.url("/promo/pic.jpg");
    ASSERT_TRUE(manager->download(url, "banners/x.png", &delegate));
    ASSERT_TRUE(delegate.waitFor(1));

    auto calls = delegate.calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].finished);
    EXPECT_EQ(calls[0].url, url);
    EXPECT_EQ(calls[0].detail, folder + "/banners/x.jpg");
    Json echo = Json::parse(readFileText(folder + "/banners/x.jpg"));
    EXPECT_EQ(echo["method"].text, "GET");
    EXPECT_EQ(echo["path"].text, "/promo/pic.jpg");
    EXPECT_FALSE(manager->isDownloadingInto("banners/"));
}

// A second request for the same address and the same local path is refused, and its delegate is
// never called. The same address into another path is accepted, and each accepted delegate gets
// exactly one finished call.
TEST_F(DownloadManagerTest, SameAddressAndPathIsRefusedWhileRunningAndOneReplyServesEveryPath) {
    ASSERT_TRUE(server.ok());
    RecordingDelegate first, duplicate, other;
    // The delay keeps the first request running while the others are asked.
    std::string url = server.url("/pic.jpg?delay=1");
    ASSERT_TRUE(manager->download(url, "a/x.png", &first));
    EXPECT_FALSE(manager->download(url, "a/x.png", &duplicate));
    EXPECT_TRUE(manager->isDownloadingInto("a/"));
    EXPECT_FALSE(manager->isDownloadingInto("b/"));
    ASSERT_TRUE(manager->download(url, "b/y.png", &other));

    drainClient();
    ASSERT_EQ(first.calls().size(), 1u);
    ASSERT_EQ(other.calls().size(), 1u);
    EXPECT_TRUE(first.calls()[0].finished);
    EXPECT_TRUE(other.calls()[0].finished);
    EXPECT_TRUE(duplicate.calls().empty());
    // Local files take the address's extension, query included.
    EXPECT_FALSE(readFileText(folder + "/a/x.jpg?delay=1").empty());
    EXPECT_FALSE(readFileText(folder + "/b/y.jpg?delay=1").empty());
    EXPECT_FALSE(manager->isDownloadingInto("a/"));
}

// Covers three causes: a 404 reply, a port that refuses the connection, and a rename that hits the
// folder made above. Each gives one failed call with a non-empty reason and leaves no file at the
// target. Each also clears isDownloadingInto and lets the same download be queued again.
TEST_F(DownloadManagerTest, FailuresReachTheDelegateOnceLeaveNoFileAndFreeTheAddress) {
    ASSERT_TRUE(server.ok());
    // A folder where the file should go makes the final rename fail.
    ASSERT_EQ(mkdir((folder + "/blocked.jpg").c_str(), 0700), 0);
    struct Case {
        const char* name;
        std::string url;
        std::string local;
        std::string target;
    };
    const Case cases[] = {
        {"non-200 reply", server.url("/pic.png?status=404"), "x.png", "x.png?status=404"},
        {"refused connection", "http://127.0.0.1:" + std::to_string(refusingPort()) + "/pic.png", "y.png", "y.png"},
        {"failed write", server.url("/pic.jpg"), "blocked.png", "blocked.jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingDelegate delegate;
        ASSERT_TRUE(manager->download(c.url, c.local, &delegate));
        drainClient();
        auto calls = delegate.calls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_FALSE(calls[0].finished);
        EXPECT_EQ(calls[0].url, c.url);
        EXPECT_FALSE(calls[0].detail.empty());
        EXPECT_FALSE(manager->isDownloadingInto(""));

        struct stat info;
        bool exists = stat((folder + "/" + c.target).c_str(), &info) == 0;
        // Only the blocked case finds something at its target, and that is the directory created
        // before the loop.
        EXPECT_EQ(exists, c.target == "blocked.jpg");
        if (exists) {
            EXPECT_TRUE(S_ISDIR(info.st_mode));
        }

        // The failed download left the queue, so it may be asked again.
        RecordingDelegate again;
        EXPECT_TRUE(manager->download(c.url, c.local, &again));
        drainClient();
        EXPECT_EQ(again.calls().size(), 1u);
    }
    // Only the folder made above: no half-written or temporary file is left.
    EXPECT_EQ(folderNames(folder), std::vector<std::string>{"blocked.jpg"});
}

// The lines of the log that hold the text.
std::vector<std::string> linesWith(const std::string& log, const std::string& text) {
    std::vector<std::string> found;
    for (size_t start = 0; start < log.size();) {
        size_t end = log.find('\n', start);
        if (end == std::string::npos) end = log.size();
        const std::string line = log.substr(start, end - start);
        if (line.find(text) != std::string::npos) found.push_back(line);
        start = end + 1;
    }
    return found;
}

// Each failure is one line: the address without its query or password, and
// the cause its delegates are told. One reply that ends two paths is one
// line; two paths that cannot be written are two. The status texts are
// Python's own.
TEST_F(DownloadManagerTest, EachFailureIsOneLineWithItsAddressAndCauseAndNoSecret) {
    ASSERT_TRUE(server.ok());
    // Host and port that refuse connections, kept without any query so they can appear in the
    // expected log text.
    const std::string closed = "127.0.0.1:" + std::to_string(refusingPort());
    // The local names take everything after the address's last ".", here
    // a piece of its query; folders in their places make the writes fail.
    // (The device names the path it could not write, so this query holds
    // no secret.)
    for (const char* blocked : {"f.5", "g.5"})
        ASSERT_EQ(mkdir((folder + "/" + blocked).c_str(), 0700), 0);
    // lines holds one expected cause per log line. When there are fewer lines than delegates, the
    // later delegates get the last cause.
    struct Case {
        const char* name;
        std::string url;
        std::vector<std::string> locals;  // asked for while the first is running
        std::string shown;
        std::vector<std::string> lines;  // after "<level>: DownloadManager: <shown> failed: "
        const char* level;
    };
    const Case cases[] = {
        {"not found, into two paths", server.url("/pic.png?delay=0.5&status=404&token=secret"), {"a.png", "b.png"},
         server.url("/pic.png"), {"HTTP status 404 (Not Found)"}, "OF_WARNING"},
        {"refused by the server", server.url("/pic.png?status=403&token=secret"), {"c.png"}, server.url("/pic.png"),
         {"HTTP status 403 (Forbidden)"}, "OF_WARNING"},
        // The client's texts: the connection fails as the request is sent;
        // an address it cannot read is never opened.
        {"closed port", "http://" + closed + "/pic.png?token=secret", {"d.png"}, "http://" + closed + "/pic.png",
         {"Can't connect"}, "OF_WARNING"},
        {"password in the address", "http://user:secret@" + closed + "/pic.png", {"e.png"},
         "http://" + closed + "/pic.png", {"Can't Connect"}, "OF_WARNING"},
        {"two paths not written", server.url("/pic.jpg?delay=0.5"), {"f.png", "g.png"},
         server.url("/pic.jpg"), {"could not write " + folder + "/f.jpg", "could not write " + folder + "/g.jpg"},
         "OF_ERROR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::unique_ptr<RecordingDelegate>> delegates;
        // Stdout is captured around this case's requests and the drain, so the log holds only this
        // case's lines.
        testing::internal::CaptureStdout();
        for (const std::string& local : c.locals) {
            delegates.push_back(std::make_unique<RecordingDelegate>());
            EXPECT_TRUE(manager->download(c.url, local, delegates.back().get()));
        }
        drainClient();
        const std::string log = testing::internal::GetCapturedStdout();

        std::vector<std::string> expected;
        for (const std::string& cause : c.lines)
            expected.push_back(std::string(c.level) + ": DownloadManager: " + c.shown + " failed: " + cause);
        std::vector<std::string> written = linesWith(log, "DownloadManager:");
        // Cuts everything before the level, so the logger's prefix is ignored and the rest of each
        // line is compared whole and in order.
        for (std::string& line : written) line = line.substr(line.find(": OF_") + 2);
        EXPECT_EQ(written, expected) << log;
        // Neither the token nor the password may appear anywhere in the log, not only in the
        // DownloadManager lines.
        EXPECT_EQ(log.find("secret"), std::string::npos) << log;
        for (size_t i = 0; i < delegates.size(); ++i) {
            const auto calls = delegates[i]->calls();
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_FALSE(calls[0].finished);
            // A delegate's reason is the same text as its log cause. Both 404 delegates share the
            // single cause, while each blocked path gets its own "could not write" text.
            EXPECT_EQ(calls[0].detail, c.lines[std::min(i, c.lines.size() - 1)]);
        }
    }
}

// Both refusals happen inside download(): once with the network flag off and once for a path
// leaving the data folder. The delegate is never called and the folder stays empty.
TEST_F(DownloadManagerTest, NothingIsQueuedWithoutNetworkOrForABadPath) {
    ASSERT_TRUE(server.ok());
    RecordingDelegate delegate;
    device->flags["isNetworkAvailable"] = false;
    EXPECT_FALSE(manager->download(server.url("/pic.jpg"), "x.png", &delegate));
    device->flags["isNetworkAvailable"] = true;
    EXPECT_FALSE(manager->download(server.url("/pic.jpg"), "../x.png", &delegate));
    EXPECT_FALSE(manager->isDownloadingInto(""));
    drainClient();
    EXPECT_TRUE(delegate.calls().empty());
    EXPECT_TRUE(folderNames(folder).empty());
}

// cancelAll frees the address at once, so the same download is accepted again while the cancelled
// request is still delayed. Only the new delegate is told.
TEST_F(DownloadManagerTest, ACancelledDownloadMayBeAskedAgain) {
    ASSERT_TRUE(server.ok());
    RecordingDelegate first, again;
    const std::string url = server.url("/pic.jpg?delay=0.5");
    ASSERT_TRUE(manager->download(url, "x.png", &first));
    manager->cancelAll();
    EXPECT_TRUE(manager->download(url, "x.png", &again));
    drainClient();
    EXPECT_TRUE(first.calls().empty());
    ASSERT_EQ(again.calls().size(), 1u);
    EXPECT_TRUE(again.calls()[0].finished);
}

// Neither a reply to a cancelled download nor one arriving after its manager was deleted calls the
// delegate or writes a file.
TEST_F(DownloadManagerTest, CancelledAndOrphanedRepliesAreDroppedSilently) {
    ASSERT_TRUE(server.ok());
    RecordingDelegate delegate;
    ASSERT_TRUE(manager->download(server.url("/pic.jpg?delay=0.5"), "x.png", &delegate));
    manager->cancelAll();
    EXPECT_FALSE(manager->isDownloadingInto(""));
    // A manager destroyed with a request in flight: its reply finds nobody.
    CommonDownloadManager* doomed = new CommonDownloadManager(&http);
    ASSERT_TRUE(doomed->download(server.url("/pic.jpg?delay=0.5"), "y.png", &delegate));
    delete doomed;

    drainClient();
    EXPECT_TRUE(delegate.calls().empty());
    EXPECT_TRUE(folderNames(folder).empty());
}

} // namespace
