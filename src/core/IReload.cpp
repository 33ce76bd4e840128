#include "core/IReload.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace {

struct Entry {
    IReload* object;
    uint64_t serial; // tells a re-registered object at a reused address apart
};

struct Call {
    IReload* object;
    std::thread::id thread;
};

struct ReloadList {
    std::mutex lock;
    std::condition_variable callEnded;
    std::vector<Entry> entries;
    std::vector<Call> calls;
    uint64_t nextSerial = 1;

    bool isCalledElsewhere(IReload* object) const {
        const std::thread::id self = std::this_thread::get_id();
        return std::any_of(calls.begin(), calls.end(), [&](const Call& c) {
            return c.object == object && c.thread != self;
        });
    }
};

// Marks the end of one reload call, also when reload() throws, so that a
// waiting unregisterReloadable cannot hang.
class CallGuard {
public:
    CallGuard(ReloadList& list, IReload* object, std::thread::id thread)
        : m_list(list), m_object(object), m_thread(thread) {}
    ~CallGuard() {
        {
            std::lock_guard<std::mutex> guard(m_list.lock);
            for (auto it = m_list.calls.begin(); it != m_list.calls.end(); ++it) {
                if (it->object == m_object && it->thread == m_thread) {
                    m_list.calls.erase(it);
                    break;
                }
            }
        }
        m_list.callEnded.notify_all();
    }
    CallGuard(const CallGuard&) = delete;
    CallGuard& operator=(const CallGuard&) = delete;

private:
    ReloadList& m_list;
    IReload* m_object;
    std::thread::id m_thread;
};

// Never destroyed: managers that are function-local statics leave the list
// from their destructors at exit, after ordinary statics are gone.
ReloadList& reloadList() {
    static ReloadList* list = new ReloadList();
    return *list;
}

} // namespace

IReload::~IReload() {
    unregisterReloadable(this);
}

void IReload::registerReloadable(IReload* object) {
    if (!object)
        return;
    ReloadList& list = reloadList();
    std::lock_guard<std::mutex> guard(list.lock);
    for (const Entry& e : list.entries)
        if (e.object == object)
            return;
    list.entries.push_back({object, list.nextSerial++});
}

void IReload::unregisterReloadable(IReload* object) {
    if (!object)
        return;
    ReloadList& list = reloadList();
    std::unique_lock<std::mutex> guard(list.lock);
    list.entries.erase(std::remove_if(list.entries.begin(), list.entries.end(),
                                      [object](const Entry& e) { return e.object == object; }),
                       list.entries.end());
    // The caller may be about to destroy the object: a reload of it running
    // on another thread has to finish first.
    list.callEnded.wait(guard, [&] { return !list.isCalledElsewhere(object); });
}

void IReload::reloadAll() {
    ReloadList& list = reloadList();
    std::vector<Entry> snapshot;
    {
        std::lock_guard<std::mutex> guard(list.lock);
        snapshot = list.entries;
    }
    const std::thread::id self = std::this_thread::get_id();
    for (const Entry& planned : snapshot) {
        {
            std::lock_guard<std::mutex> guard(list.lock);
            const bool stillListed =
                std::any_of(list.entries.begin(), list.entries.end(),
                            [&](const Entry& e) { return e.serial == planned.serial; });
            if (!stillListed)
                continue;
            list.calls.push_back({planned.object, self});
        }
        CallGuard callEnd(list, planned.object, self);
        planned.object->reload();
    }
}
