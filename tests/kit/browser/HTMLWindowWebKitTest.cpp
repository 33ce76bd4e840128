// The browser host over the desktop's web engine, against pages served on
// 127.0.0.1: the hooks a derived window hears, a refused navigation, the
// page following the window's size, sessions that end with their window,
// navigation errors, and a creation without a display that fails cleanly.

#include "BrowserHarness.h"

#include "../CapturedStdout.h"
#include "../DeleteWindow.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

using browsertest::pumpUntil;
using browsertest::RecordingWindow;

class HTMLWindowWebKit : public testing::Test {
protected:
    void SetUp() override {
        if (!browsertest::haveDisplay()) GTEST_SKIP() << "needs a display (run under xvfb-run)";
        browsertest::runOwnPagesUnsandboxedWhereNeeded();
        ASSERT_TRUE(pages.ok());
    }

    LoopbackServer pages{browsertest::pagesScript(), {}};
};

TEST_F(HTMLWindowWebKit, HooksHearTheNavigationAndTheBodiesOfThePageAndItsFrame) {
    RecordingWindow window;
    ASSERT_TRUE(window.create("Frames"));
    ASSERT_EQ(window.navigate(pages.url("/frames")), 0);
    ASSERT_TRUE(pumpUntil([&] { return window.documents.size() >= 2; })) << window.documents.size();
    EXPECT_EQ(window.documents[0], "<h1>outer</h1><iframe src=\"/inner\"></iframe>");
    EXPECT_EQ(window.documents[1], "<p>inner frame</p>");
    EXPECT_TRUE(window.askedFor(pages.url("/frames")));
    EXPECT_EQ(window.completed, std::vector<std::string>{pages.url("/frames")});
    // Only web addresses are handed to the engine.
    EXPECT_EQ(window.navigate("file:///etc/passwd"), -6);
}

TEST_F(HTMLWindowWebKit, ARefusedNavigationKeepsTheWindowOnItsPage) {
    RecordingWindow window({"/blocked", "/still-here"});
    ASSERT_TRUE(window.create("Refusals"));
    ASSERT_EQ(window.navigate(pages.url("/stay")), 0);
    // The page's own script runs on only while its page stays.
    ASSERT_TRUE(pumpUntil([&] { return window.askedFor("/still-here"); }));
    EXPECT_TRUE(window.askedFor(pages.url("/still-here?from=/stay")));
    EXPECT_TRUE(window.askedFor(pages.url("/blocked")));
    EXPECT_EQ(window.completed, std::vector<std::string>{pages.url("/stay")});

    // The host's own navigation is asked about the same way.
    ASSERT_EQ(window.navigate(pages.url("/blocked?again")), 0);
    ASSERT_TRUE(pumpUntil([&] { return window.askedFor("/blocked?again"); }));
    BrowserModule::pump(50);
    EXPECT_EQ(window.completed, std::vector<std::string>{pages.url("/stay")});
}

TEST_F(HTMLWindowWebKit, ThePageFollowsTheWindowsSize) {
    RecordingWindow window({"/size?"});
    ASSERT_TRUE(window.create("Resize page"));
    ASSERT_EQ(window.navigate(pages.url("/resize")), 0);
    ASSERT_TRUE(pumpUntil([&] { return window.hasDocument("resize me"); }));
    const std::string id = browsertest::windowIdOf("Resize page");
    ASSERT_FALSE(id.empty());
    // As a player drags the window's border.
    shellOutput("xdotool windowsize " + id + " 640 480");
    ASSERT_TRUE(pumpUntil([&] { return window.askedFor("/size?640x480"); }))
        << (window.asked.empty() ? std::string() : window.asked.back());

    // And as the host sizes it.
    window.resizeBrowser(500, 400);
    ASSERT_TRUE(pumpUntil([&] { return window.askedFor("/size?500x400"); }))
        << (window.asked.empty() ? std::string() : window.asked.back());
}

TEST_F(HTMLWindowWebKit, CookiesOfAClosedWindowAreGoneInTheNextOne) {
    {
        RecordingWindow first;
        ASSERT_TRUE(first.create("First session"));
        ASSERT_EQ(first.navigate(pages.url("/set-cookie")), 0);
        ASSERT_TRUE(pumpUntil([&] { return first.hasDocument("cookie set"); }));
        ASSERT_EQ(first.navigate(pages.url("/show-cookie")), 0);
        ASSERT_TRUE(pumpUntil([&] { return first.hasDocument("cookie=["); }));
        EXPECT_TRUE(first.hasDocument("cookie=[session=kept]")) << first.documents.back();

        // Closed by the player, as the window manager's close button does.
        const std::string id = browsertest::windowIdOf("First session");
        ASSERT_FALSE(id.empty());
        ASSERT_TRUE(sendDeleteWindow("", id));
        ASSERT_TRUE(pumpUntil([&] { return first.closed; }));
        EXPECT_FALSE(first.isOpen());
        EXPECT_EQ(first.navigate(pages.url("/show-cookie")), -5);
    }
    RecordingWindow second;
    ASSERT_TRUE(second.create("Second session"));
    ASSERT_EQ(second.navigate(pages.url("/show-cookie")), 0);
    ASSERT_TRUE(pumpUntil([&] { return second.hasDocument("cookie=["); }));
    EXPECT_TRUE(second.hasDocument("cookie=[]")) << second.documents.back();
    second.close();
    EXPECT_TRUE(second.closed);
}

TEST_F(HTMLWindowWebKit, AnErrorAnswerOrAnUnreachablePageIsShownInTheBox) {
    std::vector<std::string> shown;
    HTMLWindow::setMessageBox([&](const std::string& text) { shown.push_back(text); });
    RecordingWindow window;
    ASSERT_TRUE(window.create("Errors"));
    ASSERT_EQ(window.navigate(pages.url("/missing")), 0);
    EXPECT_TRUE(pumpUntil([&] { return !shown.empty(); }));
    EXPECT_EQ(shown, std::vector<std::string>{"Navigate Error, code is: 404"});

    // A port nobody listens on: the engine's own code of the failure.
    shown.clear();
    ASSERT_EQ(window.navigate("http://127.0.0.1:" + std::to_string(browsertest::refusingPort()) + "/"), 0);
    EXPECT_TRUE(pumpUntil([&] { return !shown.empty(); }));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind("Navigate Error, code is: ", 0), 0u) << shown[0];
    EXPECT_TRUE(window.isOpen());
    HTMLWindow::setMessageBox(nullptr);
}

TEST(HTMLWindowWebKitNoDisplay, CreatingFailsWithALogLineAndNoWindow) {
    // GTK starts once per process, so the attempt runs in a new one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            bool open = true;
            int result = 0;
            const std::string log = capturedStdout([&] {
                HTMLWindow window("No display", "http://127.0.0.1/");
                open = window.isOpen();
                result = window.navigate("http://127.0.0.1/");
            });
            std::fprintf(stderr, "%s|open=%d|navigate=%d\n", log.c_str(), open ? 1 : 0, result);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "GTK cannot start.*Could not create browser object.*open=0\\|navigate=-5");
}

}  // namespace
