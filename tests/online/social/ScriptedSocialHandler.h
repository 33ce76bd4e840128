#pragma once
// A social handler whose every step is written to a journal shared with the
// test ("execute a", "disconnect a", "deleted a"), with the thread it ran on,
// and whose ending is scripted: it ends its request when started, when the
// login fails, or only when someone else ends it.

#include "online/social/SocialHandler.h"

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class SocialJournal {
public:
    void add(const std::string& entry) {
        std::lock_guard<std::mutex> guard(m_lock);
        m_entries.push_back(entry);
        m_threads.push_back(std::this_thread::get_id());
    }
    std::vector<std::string> entries() const {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_entries;
    }
    // The thread of the first entry that equals the text; a default id when none.
    std::thread::id threadOf(const std::string& entry) const {
        std::lock_guard<std::mutex> guard(m_lock);
        for (size_t i = 0; i < m_entries.size(); ++i) {
            if (m_entries[i] == entry) return m_threads[i];
        }
        return std::thread::id();
    }
    void clear() {
        std::lock_guard<std::mutex> guard(m_lock);
        m_entries.clear();
        m_threads.clear();
    }

private:
    mutable std::mutex m_lock;
    std::vector<std::string> m_entries;
    std::vector<std::thread::id> m_threads;
};

class ScriptedSocialHandler : public SocialHandler {
public:
    enum class Ends { Never, WhenStarted, OnDisconnect };

    ScriptedSocialHandler(std::string name, SocialJournal& journal, Ends ends = Ends::Never,
                          std::string network = "facebook")
        : SocialHandler(std::move(network)), m_name(std::move(name)), m_journal(journal), m_ends(ends) {}
    ~ScriptedSocialHandler() override { m_journal.add("deleted " + m_name); }

    void execute() override {
        m_journal.add("execute " + m_name);
        if (m_ends == Ends::WhenStarted) finishRequest();
    }
    void onConnected() override { m_journal.add("onConnected " + m_name); }
    void disconnect() override {
        m_journal.add("disconnect " + m_name);
        if (m_ends == Ends::OnDisconnect) finishRequest();
    }

private:
    std::string m_name;
    SocialJournal& m_journal;
    Ends m_ends;
};

// The network's stand-in for the builders' tests: keeps every record it is
// given, in order, and ends each request at once. Main thread only.
class RecordingSocialNetwork : public SocialHandler {
public:
    static std::vector<SocialShareInfo>& records() {
        static std::vector<SocialShareInfo> all;
        return all;
    }
    RecordingSocialNetwork() : SocialHandler("facebook") {}
    void execute() override {
        records().push_back(request());
        finishRequest();
    }
};

inline std::unique_ptr<ScriptedSocialHandler> scriptedHandler(
    const std::string& name, SocialJournal& journal,
    ScriptedSocialHandler::Ends ends = ScriptedSocialHandler::Ends::Never) {
    return std::make_unique<ScriptedSocialHandler>(name, journal, ends);
}
