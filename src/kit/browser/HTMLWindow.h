#pragma once
// Shows a web page in a window of its own and reports the browser's
// navigation to virtual hooks that a derived class overrides (the social
// network's login window watches addresses and loaded documents this way).
// Main thread only. Each window browses in a session of its own, kept in
// memory: closing the window ends it, dropping its cookies and storage,
// before onClose runs.

#include "kit/browser/EmbeddedBrowser.h"

#include <functional>
#include <memory>
#include <string>

class HTMLWindow : private BrowserEventSink {
public:
    // Shows a message to the player: the host's failures of navigation.
    using MessageBox = std::function<void(const std::string& text)>;

    // Nothing is created: a derived class calls create and navigate itself,
    // so that its own hooks already answer.
    HTMLWindow();
    // create (title), then navigate (url).
    HTMLWindow(const std::string& title, const std::string& url);
    // Ends the session and closes a window still open, without onClose.
    virtual ~HTMLWindow();

    // Hooks; the defaults do nothing and let every navigation go on.
    virtual void onClose();
    virtual bool beforeNavigate(const std::string& url);
    virtual void navigateComplete(const std::string& url);
    // Once per document, so a page with frames reports each frame's body.
    virtual void documentComplete(const std::string& bodyHtml);

    // Opens the window with its browser; false (and a log line) when the
    // browser cannot be made (no display, no web engine, no sandbox for its
    // pages), then also "Could not create browser object" in the box, or
    // when a window is already open.
    bool create(const std::string& title);
    // 0 when the navigation started; -5 without an open browser; -6 when the
    // browser refused the address (anything but http and https).
    int navigate(const std::string& url);
    // Closes the window: the session ends, then onClose runs.
    void close();
    // Sizes the page to the window's client area.
    void resizeBrowser(int width, int height);

    bool isOpen() const { return m_open; }

    // Where "Navigate Error, code is: <code>" and "Could not create browser
    // object" are shown; logged only while none is installed. The shell installs its message box.
    static void setMessageBox(MessageBox show);

    HTMLWindow(const HTMLWindow&) = delete;
    HTMLWindow& operator=(const HTMLWindow&) = delete;

private:
    bool browserBeforeNavigate(const std::string& url) override;
    void browserNavigateComplete(const std::string& url) override;
    void browserDocumentComplete(const std::string& bodyHtml) override;
    void browserNavigateError(int statusCode) override;
    void browserResized(int width, int height) override;
    void browserWindowDestroyed() override;

    std::unique_ptr<EmbeddedBrowser> m_browser;
    bool m_open = false;
};
