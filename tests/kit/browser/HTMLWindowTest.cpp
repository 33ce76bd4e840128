/*
 * Drives HTMLWindow against ScriptableBrowser, which ScriptedBrowsers installs as the factory for
 * each test. The fixture fills the page map. Each LoginWindow writes its hooks into the same log
 * the browser writes its calls to, so one vector shows the order of both. The tests compare that
 * log, the browser's state and navigate's return codes. Through the sink the browser keeps, a test
 * plays the player: it closes or resizes the window or reports an error.
 */
#include "kit/browser/HTMLWindow.h"

#include "ScriptableBrowser.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Records its hooks into the same log and refuses addresses holding "blocked".
class LoginWindow : public HTMLWindow {
public:
    // Opens and navigates inside the constructor, so the hooks of the first load are in the log
    // before the test body runs; result keeps navigate's return code.
    LoginWindow(std::vector<std::string>& log, const std::string& url) : m_log(log) {
        create("Login");
        result = navigate(url);
    }
    void onClose() override { m_log.push_back("onClose"); }
    bool beforeNavigate(const std::string& url) override {
        m_log.push_back("before " + url);
        // Any address containing "blocked" is refused; ScriptableBrowser then logs "stopped at"
        // and leaves its page unchanged.
        return url.find("blocked") == std::string::npos;
    }
    void navigateComplete(const std::string& url) override { m_log.push_back("complete " + url); }
    void documentComplete(const std::string& body) override { m_log.push_back("document " + body); }

    int result = 0;

private:
    std::vector<std::string>& m_log;
};

class HTMLWindowTest : public testing::Test {
protected:
    void SetUp() override {
        state.pages["https://login.example.com/"] = {"<form>main</form>", "<p>frame</p>"};
        state.pages["https://login.example.com/done"] = {"token=abc"};
    }

    ScriptedBrowsers browsers;
    // Refers into browsers, which is declared above and so is constructed first; its constructor
    // has installed the factory before SetUp fills the pages.
    ScriptableBrowser::State& state = browsers.state;
};

TEST_F(HTMLWindowTest, HooksHearNavigationAndEveryFramesDocument) {
    LoginWindow window(state.log, "https://login.example.com/");
    EXPECT_EQ(window.result, 0);
    // "open Login" comes from the browser's open; the two document entries follow the order of the
    // bodies in the page map.
    EXPECT_EQ(state.log, (std::vector<std::string>{"open Login", "before https://login.example.com/",
                                                   "complete https://login.example.com/",
                                                   "document <form>main</form>", "document <p>frame</p>"}));
}

TEST_F(HTMLWindowTest, ANavigationErrorIsShownInTheInstalledBox) {
    LoginWindow window(state.log, "https://login.example.com/");
    state.sink->browserNavigateError(404);  // logged only: no box yet
    std::vector<std::string> shown;
    // Reset to nullptr below, so no later call reaches this lambda after the shown vector has
    // gone.
    HTMLWindow::setMessageBox([&](const std::string& text) { shown.push_back(text); });
    state.sink->browserNavigateError(503);
    HTMLWindow::setMessageBox(nullptr);
    EXPECT_EQ(shown, std::vector<std::string>{"Navigate Error, code is: 503"});
}

TEST_F(HTMLWindowTest, RefusedNavigationKeepsThePreviousPage) {
    LoginWindow window(state.log, "https://login.example.com/");
    state.log.clear();
    // A refused navigation still returns 0, because ScriptableBrowser::navigate returns true after
    // logging "stopped at"; only the page stays where it was.
    EXPECT_EQ(window.navigate("https://blocked.example.com/"), 0);
    EXPECT_EQ(state.page, "https://login.example.com/");
    EXPECT_EQ(state.log, (std::vector<std::string>{"before https://blocked.example.com/",
                                                   "stopped at https://blocked.example.com/"}));
    EXPECT_EQ(window.navigate("https://login.example.com/done"), 0);
    EXPECT_EQ(state.page, "https://login.example.com/done");
}

TEST_F(HTMLWindowTest, ClosingEndsTheSessionBeforeOnCloseAndOnlyOnce) {
    // Closed by the program, and by the player through the window itself.
    for (bool byPlayer : {false, true}) {
        SCOPED_TRACE(byPlayer);
        LoginWindow window(state.log, "https://login.example.com/done");
        state.log.clear();
        if (byPlayer) {
            // The browser reports its window destroyed through the sink, as the player's close
            // would; with byPlayer false, close reaches the browser's close, which logs "close"
            // and then reports the same thing.
            state.sink->browserWindowDestroyed();
        } else {
            window.close();
        }
        // A second close must add nothing to the log.
        window.close();
        std::vector<std::string> expected = {"endSession", "onClose"};
        if (!byPlayer) expected.insert(expected.begin(), "close");
        EXPECT_EQ(state.log, expected);
        EXPECT_FALSE(window.isOpen());
        // Once closed, navigate answers -5 without reaching the browser.
        EXPECT_EQ(window.navigate("https://login.example.com/"), -5);
    }
}

TEST_F(HTMLWindowTest, DestroyingAnOpenWindowStillEndsTheSession) {
    {
        LoginWindow window(state.log, "https://login.example.com/done");
        state.log.clear();
    }
    // Leaving the scope ends the session before the browser is closed; the expected log holds no
    // onClose entry.
    EXPECT_EQ(state.log, (std::vector<std::string>{"endSession", "close"}));
}

TEST_F(HTMLWindowTest, ResizingTheWindowResizesThePage) {
    LoginWindow window(state.log, "https://login.example.com/");
    // The sink's resize reaches the browser's setSize with the same numbers.
    state.sink->browserResized(800, 600);
    EXPECT_EQ(state.width, 800);
    EXPECT_EQ(state.height, 600);
}

TEST_F(HTMLWindowTest, FailuresOfCreationAndAddressAreReturned) {
    HTMLWindow window("Plain", "https://login.example.com/");
    EXPECT_EQ(state.page, "https://login.example.com/");
    // An address that does not start with "http" gives -6; a second create on an open window
    // fails.
    EXPECT_EQ(window.navigate("file:///etc/passwd"), -6);
    EXPECT_FALSE(window.create("Again"));

    // The player asked for a window that cannot come: the box says so.
    state.openFails = true;
    std::vector<std::string> shown;
    HTMLWindow::setMessageBox([&](const std::string& text) { shown.push_back(text); });
    // With openFails set, open returns false: the window stays closed, navigate gives -5, and the
    // installed box receives the one message.
    HTMLWindow broken("Broken", "https://login.example.com/");
    HTMLWindow::setMessageBox(nullptr);
    EXPECT_FALSE(broken.isOpen());
    EXPECT_EQ(broken.navigate("https://login.example.com/"), -5);
    EXPECT_EQ(shown, std::vector<std::string>{"Could not create browser object"});
}

} // namespace
