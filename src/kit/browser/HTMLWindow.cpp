/*
 * Connects a host window to an EmbeddedBrowser: create makes and opens the browser with this
 * object as its sink, and m_open gates every call into it and every report forwarded to the hooks.
 * browserWindowDestroyed clears m_open, ends the session and only then runs onClose, and close
 * reaches onClose through that report. A message-box callback in one function-local static, shared
 * by all windows, shows the creation and navigation failures.
 */
#include "kit/browser/HTMLWindow.h"

#include "utils/ofLog.h"

namespace {

HTMLWindow::MessageBox& messageBox() {
    static HTMLWindow::MessageBox s_show;
    return s_show;
}

}  // namespace

HTMLWindow::HTMLWindow() = default;

HTMLWindow::HTMLWindow(const std::string& title, const std::string& url) {
    create(title);
    navigate(url);
}

HTMLWindow::~HTMLWindow() {
    // m_open is cleared before close, so a destroyed report delivered during close returns early
    // and neither ends the session twice nor calls onClose.
    if (!m_open) return;
    // The derived part is gone, so onClose cannot run; the session still ends.
    m_open = false;
    m_browser->endSession();
    m_browser->close();
}

void HTMLWindow::onClose() {}

bool HTMLWindow::beforeNavigate(const std::string&) { return true; }

void HTMLWindow::navigateComplete(const std::string&) {}

void HTMLWindow::documentComplete(const std::string&) {}

bool HTMLWindow::create(const std::string& title) {
    if (m_open) {
        logMessage(OF_ERROR, "HTMLWindow: \"%s\" is already open", title.c_str());
        return false;
    }
    m_browser = EmbeddedBrowser::make();
    if (!m_browser || !m_browser->open(title, this)) {
        logMessage(OF_ERROR, "HTMLWindow: Could not create browser object for \"%s\"", title.c_str());
        m_browser.reset();
        // The player asked for the window: the game says it will not come.
        if (messageBox()) messageBox()("Could not create browser object");
        return false;
    }
    m_open = true;
    return true;
}

int HTMLWindow::navigate(const std::string& url) {
    if (!m_open) return -5;
    return m_browser->navigate(url) ? 0 : -6;
}

void HTMLWindow::close() {
    if (m_open) m_browser->close();
}

void HTMLWindow::resizeBrowser(int width, int height) {
    if (m_open) m_browser->setSize(width, height);
}

void HTMLWindow::setMessageBox(MessageBox show) { messageBox() = std::move(show); }

// While no window is open, every navigation is let through without asking the hook.
bool HTMLWindow::browserBeforeNavigate(const std::string& url) { return !m_open || beforeNavigate(url); }

void HTMLWindow::browserNavigateComplete(const std::string& url) {
    if (m_open) navigateComplete(url);
}

void HTMLWindow::browserDocumentComplete(const std::string& bodyHtml) {
    if (m_open) documentComplete(bodyHtml);
}

// Unlike the other reports, an error is logged and shown even when m_open is false.
void HTMLWindow::browserNavigateError(int statusCode) {
    const std::string text = "Navigate Error, code is: " + std::to_string(statusCode);
    logMessage(OF_WARNING, "HTMLWindow: %s", text.c_str());
    if (messageBox()) messageBox()(text);
}

void HTMLWindow::browserResized(int width, int height) { resizeBrowser(width, height); }

void HTMLWindow::browserWindowDestroyed() {
    if (!m_open) return;
    m_open = false;
    // A login that watched this window must not leave its cookies behind.
    m_browser->endSession();
    onClose();
}
