#pragma once
// A browser the test drives, installed as the browser host's factory while
// it lives: pages are a map from address to the bodies of their frames,
// every call the host makes is written to a shared log, and the test plays
// the player (closing the window, resizing it) through the sink.

#include "kit/browser/EmbeddedBrowser.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// A browser the test drives: pages are a map from address to the bodies of
// their frames, and every call the host makes is written to a shared log.
class ScriptableBrowser : public EmbeddedBrowser {
public:
    struct State {
        std::vector<std::string> log;
        std::map<std::string, std::vector<std::string>> pages;
        std::string page;
        int width = 0;
        int height = 0;
        bool openFails = false;
        BrowserEventSink* sink = nullptr;
    };

    explicit ScriptableBrowser(State& state) : m_state(state) {}

    bool open(const std::string& title, BrowserEventSink* sink) override {
        m_state.log.push_back("open " + title);
        if (m_state.openFails) return false;
        m_state.sink = sink;
        return true;
    }
    // Follows a link as the control would: ask first, then load the frames.
    bool navigate(const std::string& url) override {
        if (url.compare(0, 4, "http") != 0) return false;
        if (!m_state.sink->browserBeforeNavigate(url)) {
            m_state.log.push_back("stopped at " + url);
            return true;
        }
        m_state.page = url;
        m_state.sink->browserNavigateComplete(url);
        for (const std::string& body : m_state.pages[url]) m_state.sink->browserDocumentComplete(body);
        return true;
    }
    void setSize(int width, int height) override {
        m_state.width = width;
        m_state.height = height;
    }
    void endSession() override { m_state.log.push_back("endSession"); }
    void close() override {
        m_state.log.push_back("close");
        m_state.sink->browserWindowDestroyed();
    }

private:
    State& m_state;
};

// Makes every browser of the host a ScriptableBrowser over one state.
class ScriptedBrowsers {
public:
    ScriptedBrowsers() {
        EmbeddedBrowser::setFactory([this] { return std::unique_ptr<EmbeddedBrowser>(new ScriptableBrowser(state)); });
    }
    ~ScriptedBrowsers() { EmbeddedBrowser::setFactory(nullptr); }
    ScriptedBrowsers(const ScriptedBrowsers&) = delete;
    ScriptedBrowsers& operator=(const ScriptedBrowsers&) = delete;

    ScriptableBrowser::State state;
};
