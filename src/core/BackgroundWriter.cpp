#include "core/BackgroundWriter.h"

#include "core/Device.h"
#include "utils/ofLog.h"

#include <atomic>
#include <exception>
#include <utility>

namespace {

std::atomic<BackgroundWriter*> g_writer{nullptr};

// Serialises when asked to and writes through the device; false, with one
// log line, when the file could not be written.
bool writeSnapshot(const std::string& path, std::string& text, const BackgroundWriter::Serialiser& serialise) {
    std::string failure = "the device refused it";
    try {
        if (serialise) text = serialise();
        Device* device = getDevice();
        if (device && device->writeDocument(path, text)) return true;
        if (!device) failure = "there is no device";
    } catch (const std::exception& error) {
        failure = error.what();
    }
    logMessage(OF_ERROR, "Could not write %s (%s); the file keeps its earlier content", path.c_str(),
               failure.c_str());
    return false;
}

// The file, then its copy when asked: a copy that cannot be written is
// logged and stays one step behind, which is all it is for.
bool writeWithCopy(const std::string& path, std::string& text, const BackgroundWriter::Serialiser& serialise,
                   KeepCopy copy) {
    if (!writeSnapshot(path, text, serialise)) return false;
    if (copy == KeepCopy::Yes) writeSnapshot(lastGoodCopyPath(path), text, BackgroundWriter::Serialiser());
    return true;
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
        if (m_running && !m_stopping) {
            // The newer snapshot takes the older one's turn at the back, so
            // the queue stays in hand-over order and no file waits for ever.
            for (auto it = m_queue.begin(); it != m_queue.end(); ++it) {
                if (it->path == request.path) {
                    // Whoever waits for the older snapshot learns how the
                    // newer one, which replaces it on disk, fared.
                    if (it->outcome && !request.outcome) request.outcome = it->outcome;
                    m_discarded.push_back(std::move(*it));
                    m_queue.erase(it);
                    break;
                }
            }
            m_queue.push_back(std::move(request));
            m_wake.notify_one();
            return;
        }
    }
    perform(request, false);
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

void BackgroundWriter::setObserver(Observer observer) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_observer = std::move(observer);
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
        if (m_queue.empty()) {
            lock.unlock();
            discarded.clear();
            lock.lock();
            if (m_stopping && m_queue.empty()) return;
            continue;
        }
        Request request = std::move(m_queue.front());
        m_queue.pop_front();
        m_current = request.path;
        m_writing = true;
        lock.unlock();

        discarded.clear();
        perform(request, true);
        // Whatever the snapshot held goes here, off the main thread.
        request = Request();

        lock.lock();
        m_writing = false;
        m_current.clear();
        m_written.notify_all();
    }
}

void BackgroundWriter::perform(Request& request, bool postReport) {
    const bool written = writeWithCopy(request.path, request.text, request.serialise, request.copy);
    Observer observer;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        observer = m_observer;
    }
    if (observer) observer(request.path, request.text, written);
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
    if (!writeWithCopy(path, text, BackgroundWriter::Serialiser(), copy) && onFailure) onFailure();
}

void saveDocument(const std::string& path, BackgroundWriter::Serialiser serialise,
                  BackgroundWriter::FailureReport onFailure, KeepCopy copy) {
    if (BackgroundWriter* writer = getBackgroundWriter()) {
        writer->write(path, std::move(serialise), std::move(onFailure), copy);
        return;
    }
    std::string text;
    if (!writeWithCopy(path, text, serialise, copy) && onFailure) onFailure();
}

bool saveDocumentAndWait(const std::string& path, std::string text, KeepCopy copy) {
    if (BackgroundWriter* writer = getBackgroundWriter()) return writer->writeAndWait(path, std::move(text), copy);
    return writeWithCopy(path, text, BackgroundWriter::Serialiser(), copy);
}

bool readSavedDocument(const std::string& path, std::string& text) {
    if (BackgroundWriter* writer = getBackgroundWriter()) writer->flush(path);
    Device* device = getDevice();
    return device && !path.empty() && device->readDocument(path, text);
}

void flushSavedDocuments() {
    if (BackgroundWriter* writer = getBackgroundWriter()) writer->flush();
}
