#include "kit/EmbeddedBrowser.h"

#include "utils/ofLog.h"
#include "kit/UrlOpener.h"

namespace {

EmbeddedBrowser::Factory& factory() {
    static EmbeddedBrowser::Factory s_factory;
    return s_factory;
}

// No window of its own: addresses go to the desktop's browser, which reports
// nothing back, so closing is the only event its sink ever hears.
class SystemBrowser : public EmbeddedBrowser {
public:
    bool open(const std::string& title, BrowserEventSink* sink) override {
        logMessage(OF_WARNING, "HTMLWindow: no embedded browser is available; \"%s\" opens in the system browser",
                   title.c_str());
        m_sink = sink;
        return true;
    }
    bool navigate(const std::string& url) override { return UrlOpener::openURL(url); }
    void setSize(int, int) override {}
    void endSession() override {}
    void close() override {
        BrowserEventSink* sink = m_sink;
        m_sink = nullptr;
        if (sink) sink->browserWindowDestroyed();
    }
    bool isEmbedded() const override { return false; }

private:
    BrowserEventSink* m_sink = nullptr;
};

} // namespace

std::unique_ptr<EmbeddedBrowser> EmbeddedBrowser::make() {
    if (factory()) return factory()();
    return std::unique_ptr<EmbeddedBrowser>(new SystemBrowser());
}

void EmbeddedBrowser::setFactory(Factory newFactory) { factory() = std::move(newFactory); }
