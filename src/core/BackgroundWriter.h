#pragma once
// The one background writer of the player's files, so that no save costs the
// main thread a disk wait. The main thread hands it a snapshot of a file: the
// finished text, or a serialiser over state that nothing changes any more,
// which the writer runs itself. Each file is written through the device as
// the device writes (temporary file, flush, rename, folder flush).
//
// Files land in the order they were handed over: when a snapshot reaches the
// disk, every snapshot handed over before it (of any file) is on the disk
// already, or a newer snapshot of its file is (unless that write failed,
// which its owner is told of and saves again). So a process killed at any
// moment leaves the files as the caller had them after some hand-over, and
// a caller that must never have one file ahead of another hands that other
// file over first. A newer snapshot replaces a waiting one only when nothing
// was handed over in between; otherwise both are written, in turn, and a file
// never goes back to an older snapshot. A failed write is logged, leaves the
// old file whole and is reported to the file's owner on the main thread. A
// read of a file through the writer takes the newest text handed over, so
// the main thread never waits for its own write to reach the disk.
//
// The application owns the one writer: it starts it when made, installs it
// for the lower layers (setBackgroundWriter) and stops it last, after every
// owner of a file has made its final save. Without a running writer, files
// are written at once on the caller's thread.

#include <atomic>
#include <cstdint>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Whether a write also lands in the file's last good copy ("<name>.last",
// lastGoodCopyPath): the file first, then the copy with the same text, so a
// file damaged on disk afterwards can be read from the copy.
enum class KeepCopy { No, Yes };
inline constexpr char kLastGoodCopySuffix[] = ".last";
std::string lastGoodCopyPath(const std::string& path);

class BackgroundWriter {
public:
    // Runs once, on the writer's thread or on that of a reader of the file
    // (pendingText); must read nothing the main thread changes, nor anything a
    // snapshot of another file reads.
    using Serialiser = std::function<std::string()>;
    // Runs on the main thread after a failed write of the file it came with.
    using FailureReport = std::function<void()>;
    // Hands a task to the main thread.
    using Poster = std::function<void(std::function<void()>)>;
    // Runs on the writer thread after each write: the path, the text and
    // whether it landed. For tests and benchmarks.
    using Observer = std::function<void(const std::string& path, const std::string& text, bool written)>;

    explicit BackgroundWriter(Poster postToMainThread);
    // Stops the writer: what is queued is written first.
    ~BackgroundWriter();
    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;

    // Starts the thread; nothing when it runs already.
    void start();
    // Writes everything queued, then ends and joins the thread. Writes handed
    // over afterwards are written at once on the caller's thread.
    void stop();
    bool isRunning() const;

    // Hands over one file. The failure report, when given, is posted to the
    // main thread if the write fails (and run at once when the writer is not
    // running).
    void write(const std::string& path, std::string text, FailureReport onFailure = {}, KeepCopy copy = KeepCopy::No);
    void write(const std::string& path, Serialiser serialise, FailureReport onFailure = {},
               KeepCopy copy = KeepCopy::No);

    // Hands over one file and waits until it has been written: whether it
    // landed. For files whose write must be known before the caller goes on.
    bool writeAndWait(const std::string& path, std::string text, KeepCopy copy = KeepCopy::No);

    // Waits until everything handed over before the call is written.
    void flush();
    // Waits until the file has no write waiting or running.
    void flush(const std::string& path);
    // The text the file gets from the newest write of it still waiting or
    // under way, without waiting for the disk: a waiting snapshot is made
    // into text here. False when no write of the file is left, so that the
    // disk has its newest text, or when the snapshot could not be made.
    bool pendingText(const std::string& path, std::string& text);

    // Once it returns, the observer it replaces is neither running nor
    // called again (unless called from that observer itself), so it may
    // refer to what its caller is about to free.
    void setObserver(Observer observer);

private:
    struct Request {
        std::string path;
        std::string text;
        Serialiser serialise;
        FailureReport onFailure;
        KeepCopy copy = KeepCopy::No;
        // Set to 1 when written, 2 when not; a waiting caller reads it.
        std::shared_ptr<std::atomic<int>> outcome;
        // Tells the request apart while a reader makes its text.
        uint64_t number = 0;
        // A reader runs the serialiser; the writer waits for the text.
        bool beingMade = false;
    };

    void enqueue(Request request);
    void run();
    // Writes one file on the calling thread; reports a failure through the
    // poster when asked to, else runs the report at once.
    // made: false when the text could not be made from the snapshot, which
    // is then a failed write.
    void perform(Request& request, bool postReport, bool made);
    bool isBusyWith(const std::string& path) const;
    // The newest request of the file waiting in the queue, or null.
    Request* queuedRequest(const std::string& path);
    // The waiting request with that number, or null.
    Request* queuedRequest(uint64_t number);
    // Whether a reader makes the text of a waiting snapshot of the file.
    bool isBeingMade(const std::string& path) const;
    // Makes the text of a waiting request on the reader's thread and leaves
    // it in the request for the writer; text is set only when Yes. The lock
    // is held on entry and on return, not while the serialiser runs.
    enum class Made { Yes, Failed };
    Made makeOnReader(std::unique_lock<std::mutex>& lock, Request& request, std::string& text);
    bool onWriterThread() const;

    Poster m_post;
    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    std::condition_variable m_written;
    std::deque<Request> m_queue;
    // Replaced snapshots wait here to be freed by the writer, not the main thread.
    std::vector<Request> m_discarded;
    std::string m_current;
    // The text of the write under way, once made.
    std::shared_ptr<const std::string> m_currentText;
    uint64_t m_requestsNumbered = 0;
    bool m_writing = false;
    bool m_stopping = false;
    bool m_running = false;
    Observer m_observer;
    // Calls of the observer under way.
    int m_observing = 0;
    std::thread m_thread;
    std::atomic<std::thread::id> m_threadId{};
};

// The installed writer, null when none is. The pointer does not own it.
BackgroundWriter* getBackgroundWriter();
void setBackgroundWriter(BackgroundWriter* writer);

// Hands a player's file to the installed writer, or writes it at once through
// the device when no writer is installed.
void saveDocument(const std::string& path, std::string text, BackgroundWriter::FailureReport onFailure = {},
                  KeepCopy copy = KeepCopy::No);
void saveDocument(const std::string& path, BackgroundWriter::Serialiser serialise,
                  BackgroundWriter::FailureReport onFailure = {}, KeepCopy copy = KeepCopy::No);
// Writes a player's file through the installed writer (or at once) and
// waits for it: whether it landed.
bool saveDocumentAndWait(const std::string& path, std::string text, KeepCopy copy = KeepCopy::No);
// Reads a player's file: the text of the newest write of it still waiting in
// the installed writer, else the file through the device.
bool readSavedDocument(const std::string& path, std::string& text);
// Waits for every write handed to the installed writer.
void flushSavedDocuments();
