#include "core/BackgroundWriter.h"

#include "core/Device.h"
#include "utils/ofLog.h"

#include <atomic>
#include <exception>
#include <utility>

namespace {

std::atomic<BackgroundWriter*> g_writer{nullptr};
// The writer whose observer this thread is calling, if any.
thread_local const BackgroundWriter* t_observing = nullptr;

void logWriteFailure(const std::string& path, const std::string& failure) {
    logMessage(OF_ERROR, "Could not write %s (%s); the file keeps its earlier content", path.c_str(),
               failure.c_str());
}

// Makes the text when a serialiser is given; false, with one log line, when
// the serialiser fails.
bool makeText(const std::string& path, std::string& text, const BackgroundWriter::Serialiser& serialise) {
    if (!serialise) return true;
    try {
        text = serialise();
        return true;
    } catch (const std::exception& error) {
        logWriteFailure(path, error.what());
        return false;
    }
}

// Writes through the device; false, with one log line, when the file could
// not be written.
bool writeSnapshot(const std::string& path, const std::string& text) {
    std::string failure = "the device refused it";
    try {
        Device* device = getDevice();
        if (device && device->writeDocument(path, text)) return true;
        if (!device) failure = "there is no device";
    } catch (const std::exception& error) {
        failure = error.what();
    }
    logWriteFailure(path, failure);
    return false;
}

// The file, then its copy when asked: a copy that cannot be written is
// logged and stays one step behind, which is all it is for.
bool writeWithCopy(const std::string& path, const std::string& text, KeepCopy copy) {
    if (!writeSnapshot(path, text)) return false;
    if (copy == KeepCopy::Yes) writeSnapshot(lastGoodCopyPath(path), text);
    return true;
}

bool makeAndWrite(const std::string& path, std::string& text, const BackgroundWriter::Serialiser& serialise,
                  KeepCopy copy) {
    return makeText(path, text, serialise) && writeWithCopy(path, text, copy);
}

} // namespace

std::string lastGoodCopyPath(const std::string& path) { return path + kLastGoodCopySuffix; }

BackgroundWriter::BackgroundWriter(Poster postToMainThread) : m_post(std::move(postToMainThread)) {}

BackgroundWriter::~BackgroundWriter() {
    stop();
    BackgroundWriter* self = this;
    g_writer.compare_exchange_strong(self, nullptr);
}

void BackgroundWriter::start() {
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_running) return;
    m_stopping = false;
    m_running = true;
    m_thread = std::thread(&BackgroundWriter::run, this);
    m_threadId = m_thread.get_id();
}

void BackgroundWriter::stop() {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (!m_running) return;
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable() && !onWriterThread()) m_thread.join();
    std::lock_guard<std::mutex> lock(m_lock);
    m_running = false;
}

bool BackgroundWriter::isRunning() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_running && !m_stopping;
}

void BackgroundWriter::write(const std::string& path, std::string text, FailureReport onFailure, KeepCopy copy) {
    enqueue(Request{path, std::move(text), Serialiser(), std::move(onFailure), copy, nullptr});
}

void BackgroundWriter::write(const std::string& path, Serialiser serialise, FailureReport onFailure,
                             KeepCopy copy) {
    enqueue(Request{path, std::string(), std::move(serialise), std::move(onFailure), copy, nullptr});
}

void BackgroundWriter::enqueue(Request request) {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        request.number = ++m_requestsNumbered;
        if (m_running && !m_stopping) {
            // Only the last snapshot queued can be replaced: an older one
            // with another file behind it must land before that file does,
            // and the newer one must land after it, so both are written.
            if (!m_queue.empty() && m_queue.back().path == request.path && !m_queue.back().beingMade) {
                Request& older = m_queue.back();
                // Whoever waits for the older snapshot learns how the newer
                // one, which replaces it on disk, fared.
                if (older.outcome && !request.outcome) request.outcome = older.outcome;
                m_discarded.push_back(std::move(older));
                older = std::move(request);
            } else {
                m_queue.push_back(std::move(request));
            }
            m_wake.notify_one();
            return;
        }
    }
    perform(request, false, true);
}

bool BackgroundWriter::writeAndWait(const std::string& path, std::string text, KeepCopy copy) {
    auto outcome = std::make_shared<std::atomic<int>>(0);
    Request request{path, std::move(text), Serialiser(), FailureReport(), copy, nullptr};
    request.outcome = outcome;
    enqueue(std::move(request));
    flush(path);
    return outcome->load() == 1;
}

void BackgroundWriter::flush() {
    if (onWriterThread()) return;
    std::unique_lock<std::mutex> lock(m_lock);
    m_written.wait(lock, [this] { return m_queue.empty() && !m_writing; });
}

void BackgroundWriter::flush(const std::string& path) {
    if (onWriterThread()) return;
    std::unique_lock<std::mutex> lock(m_lock);
    m_written.wait(lock, [this, &path] { return !isBusyWith(path); });
}

bool BackgroundWriter::pendingText(const std::string& path, std::string& text) {
    if (onWriterThread()) return false;
    std::unique_lock<std::mutex> lock(m_lock);
    for (;;) {
        const bool writingIt = m_writing && m_current == path;
        Request* queued = queuedRequest(path);
        if (queued && !queued->serialise) {
            text = queued->text;
            return true;
        }
        // A snapshot is made here rather than after the writes ahead of it
        // reach the disk; not while an older one of the file is being made
        // on the writer's thread, since snapshots of a file share their parts.
        if (queued && !isBeingMade(path) && !(writingIt && !m_currentText)) {
            switch (makeOnReader(lock, *queued, text)) {
                case Made::Yes: return true;
                case Made::Failed:
                    // The writer reports the failure; the disk keeps the text.
                    m_written.wait(lock, [this, &path] { return !isBusyWith(path); });
                    return false;
            }
        }
        if (!queued) {
            if (!writingIt) return false;
            if (m_currentText) {
                text = *m_currentText;
                return true;
            }
        }
        // Its text is being made on another thread, which tells once it is
        // (or once the write has ended without it).
        m_written.wait(lock);
    }
}

BackgroundWriter::Request* BackgroundWriter::queuedRequest(const std::string& path) {
    for (auto it = m_queue.rbegin(); it != m_queue.rend(); ++it)
        if (it->path == path) return &*it;
    return nullptr;
}

BackgroundWriter::Request* BackgroundWriter::queuedRequest(uint64_t number) {
    for (Request& request : m_queue)
        if (request.number == number) return &request;
    return nullptr;
}

bool BackgroundWriter::isBeingMade(const std::string& path) const {
    for (const Request& request : m_queue)
        if (request.path == path && request.beingMade) return true;
    return false;
}

BackgroundWriter::Made BackgroundWriter::makeOnReader(std::unique_lock<std::mutex>& lock, Request& request,
                                                      std::string& text) {
    request.beingMade = true;
    const uint64_t number = request.number;
    Serialiser serialise = request.serialise;
    lock.unlock();
    std::string made;
    bool ok = true;
    try {
        made = serialise();
    } catch (...) {
        // The writer runs it again, and logs and reports the failure.
        ok = false;
    }
    lock.lock();
    // Neither replaced nor taken by the writer while being made; found
    // again by its number, as the queue may have moved meanwhile.
    Request* same = queuedRequest(number);
    if (same) {
        same->beingMade = false;
        if (ok) {
            same->text = made;
            same->serialise = Serialiser();
        }
    }
    m_wake.notify_all();
    m_written.notify_all();
    if (!same || !ok) return Made::Failed;
    text = std::move(made);
    return Made::Yes;
}

void BackgroundWriter::setObserver(Observer observer) {
    std::unique_lock<std::mutex> lock(m_lock);
    m_observer = std::move(observer);
    // An observer replacing itself from its own call waits for the others only.
    const int own = t_observing == this ? 1 : 0;
    m_written.wait(lock, [this, own] { return m_observing == own; });
}

bool BackgroundWriter::isBusyWith(const std::string& path) const {
    if (m_writing && m_current == path) return true;
    for (const Request& request : m_queue)
        if (request.path == path) return true;
    return false;
}

bool BackgroundWriter::onWriterThread() const { return std::this_thread::get_id() == m_threadId.load(); }

void BackgroundWriter::run() {
    std::unique_lock<std::mutex> lock(m_lock);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty() || !m_discarded.empty(); });
        std::vector<Request> discarded;
        discarded.swap(m_discarded);
        if (m_queue.empty() || isBeingMade(m_queue.front().path)) {
            lock.unlock();
            discarded.clear();
            lock.lock();
            if (m_stopping && m_queue.empty()) return;
            // A reader makes a text of the first one's file: it is taken once
            // made, as two snapshots of a file are never made at once.
            m_wake.wait(lock, [this] { return m_queue.empty() || !isBeingMade(m_queue.front().path); });
            continue;
        }
        Request request = std::move(m_queue.front());
        m_queue.pop_front();
        m_current = request.path;
        m_writing = true;
        lock.unlock();

        discarded.clear();
        // The text is made before the disk is touched; from then on a reader
        // of the file takes it from here instead of waiting for the disk.
        const bool made = makeText(request.path, request.text, request.serialise);
        request.serialise = Serialiser();
        if (made) {
            auto text = std::make_shared<const std::string>(request.text);
            lock.lock();
            m_currentText = std::move(text);
            m_written.notify_all();
            lock.unlock();
        }
        perform(request, true, made);
        // Whatever the snapshot held goes here, off the main thread.
        request = Request();

        lock.lock();
        m_writing = false;
        m_current.clear();
        m_currentText.reset();
        m_written.notify_all();
    }
}

void BackgroundWriter::perform(Request& request, bool postReport, bool made) {
    const bool written = made && makeAndWrite(request.path, request.text, request.serialise, request.copy);
    Observer observer;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        observer = m_observer;
        if (observer) ++m_observing;
    }
    if (observer) {
        const BackgroundWriter* outer = t_observing;
        t_observing = this;
        observer(request.path, request.text, written);
        t_observing = outer;
        std::lock_guard<std::mutex> lock(m_lock);
        --m_observing;
        m_written.notify_all();
    }
    if (request.outcome) request.outcome->store(written ? 1 : 2);
    if (written || !request.onFailure) return;
    if (postReport && m_post)
        m_post(std::move(request.onFailure));
    else
        request.onFailure();
}

BackgroundWriter* getBackgroundWriter() { return g_writer.load(std::memory_order_acquire); }

void setBackgroundWriter(BackgroundWriter* writer) { g_writer.store(writer, std::memory_order_release); }

void saveDocument(const std::string& path, std::string text, BackgroundWriter::FailureReport onFailure,
                  KeepCopy copy) {
    if (BackgroundWriter* writer = getBackgroundWriter()) {
        writer->write(path, std::move(text), std::move(onFailure), copy);
        return;
    }
    if (!writeWithCopy(path, text, copy) && onFailure) onFailure();
}

void saveDocument(const std::string& path, BackgroundWriter::Serialiser serialise,
                  BackgroundWriter::FailureReport onFailure, KeepCopy copy) {
    if (BackgroundWriter* writer = getBackgroundWriter()) {
        writer->write(path, std::move(serialise), std::move(onFailure), copy);
        return;
    }
    std::string text;
    if (!makeAndWrite(path, text, serialise, copy) && onFailure) onFailure();
}

bool saveDocumentAndWait(const std::string& path, std::string text, KeepCopy copy) {
    if (BackgroundWriter* writer = getBackgroundWriter()) return writer->writeAndWait(path, std::move(text), copy);
    return writeWithCopy(path, text, copy);
}

bool readSavedDocument(const std::string& path, std::string& text) {
    // A write still waiting or under way holds the newest text; the disk
    // has it once no write of the file is left.
    BackgroundWriter* writer = getBackgroundWriter();
    if (writer && writer->pendingText(path, text)) return true;
    Device* device = getDevice();
    return device && !path.empty() && device->readDocument(path, text);
}

void flushSavedDocuments() {
    if (BackgroundWriter* writer = getBackgroundWriter()) writer->flush();
}
