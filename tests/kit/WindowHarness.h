#pragma once
// What the window tests share: a skip without a display, a child process per
// window session (freeglut opens a display at most twice per process), a
// private Xvfb for tests that drive the pointer, waiting on the window loop
// from a driver thread, finding the window for xdotool, and reading and
// keeping frames and the texels they are compared with.

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "../utils/ShellOutput.h"
#include "../utils/Waiting.h"
#include "kit/OpenGLBackend.h"

inline bool haveDisplay() {
    const char* display = std::getenv("DISPLAY");
    return display && *display;
}

#define REQUIRE_DISPLAY()                                                                     \
    if (!haveDisplay()) GTEST_SKIP() << "no X display: run under xvfb-run -a -s \"-screen 0 " \
                                        "1366x768x24\""

// freeglut cannot open a display a third time in one process, so every
// window session runs in a child process of its own; the child's failed
// expectations are printed there and turn into its exit status.
inline void inChildProcess(const std::function<void()>& body) {
    std::fflush(stdout);
    std::fflush(stderr);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        body();
        bool failed = testing::Test::HasFailure();
        std::fflush(stdout);
        std::fflush(stderr);
        _exit(failed ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "the window session died";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the window session failed; see its output above";
}

// A display of the test's own, so that the pointer and keyboard it drives
// are not shared with windows that other tests open at the same time.
class PrivateDisplay {
public:
    // screen: Xvfb's "WxHxDEPTH".
    explicit PrivateDisplay(const char* screen = "1366x768x24") {
        int fds[2];
        if (pipe(fds) != 0) return;
        m_pid = fork();
        if (m_pid == 0) {
            close(fds[0]);
            std::string fd = std::to_string(fds[1]);
            // Without -noreset the server starts over whenever its last
            // client leaves, and drops a client that connects meanwhile:
            // a test that clicks before the game has connected would lose
            // the game to "failed to open display" on a busy machine.
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten", "tcp", "-noreset",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        char c;
        while (m_pid > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (!number.empty()) m_name = ":" + number;
    }
    ~PrivateDisplay() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    // Empty when no Xvfb could be started.
    const std::string& name() const { return m_name; }
    // Makes it the display of the windows this process opens; false when
    // there is none.
    bool use() const { return !m_name.empty() && setenv("DISPLAY", m_name.c_str(), 1) == 0; }

private:
    pid_t m_pid = -1;
    std::string m_name;
};

inline std::string uniqueTitle(const char* what) {
    return std::string("pk-window-test-") + what + "-" + std::to_string(getpid());
}

// The limit is a plain build's; it is scaled to this build.
inline bool waitFor(const std::function<bool()>& condition, int milliseconds = 5000) {
    return waiting::waitUntil(condition, std::chrono::milliseconds(milliseconds), std::chrono::milliseconds(10));
}

// For a driver thread: the X id of the window titled title once it has drawn
// three frames. When it never does or cannot be found, quit is set so the
// session ends, and the id is "". The first frames of a sanitizer build on a
// busy machine can take many seconds, so the limit is generous (and scaled to
// the build, as a window session's own limit is): it costs nothing when the
// window is quick.
inline std::string drawnWindowId(const std::atomic<int>& draws, std::atomic<bool>& quit, const std::string& title) {
    if (!waitFor([&] { return draws >= 3; }, 20000)) {
        quit = true;
        return std::string();
    }
    const std::string id = searchWindow("--name '^" + title + "$'");
    if (id.empty()) quit = true;
    return id;
}

// A texel of a picture file as ImageMagick decodes it: r, g, b, a (a is -1
// for a picture without alpha; all -1 when it cannot be read).
inline std::vector<int> pictureTexel(const std::string& path, int x, int y) {
    const std::string text = shellOutput("convert '" + path + "' -crop 1x1+" + std::to_string(x) + "+" +
                                         std::to_string(y) + " -depth 8 txt:- | tail -n 1");
    int r = -1, g = -1, b = -1, a = -1;
    const size_t open = text.find('(');
    if (open != std::string::npos) std::sscanf(text.c_str() + open, "(%d,%d,%d,%d", &r, &g, &b, &a);
    return {r, g, b, a};
}

struct Rgb {
    int r, g, b;
};

inline Rgb pixelAt(const std::vector<unsigned char>& rgba, int width, int height, int x, int y) {
    // The frame buffer's rows run bottom-up; (x, y) is in window pixels from the top left.
    size_t i = (static_cast<size_t>(height - 1 - y) * width + x) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2]};
}

inline void writePpm(const std::string& path, const std::vector<unsigned char>& rgba, int width, int height) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    std::fprintf(f, "P6\n%d %d\n255\n", width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            size_t i = (static_cast<size_t>(height - 1 - y) * width + x) * 4;
            std::fwrite(&rgba[i], 1, 3, f);
        }
    }
    std::fclose(f);
}

// The window's back buffer as RGBA rows, bottom-up, as glReadPixels gives them.
// Read inside a frame, the quads the backend has gathered so far are drawn first.
inline std::vector<unsigned char> readBackBuffer(int width, int height) {
    if (auto* gl = dynamic_cast<OpenGLBackend*>(&ofGetGraphicsBackend())) gl->flushQuads();
    std::vector<unsigned char> rgba(static_cast<size_t>(width) * height * 4);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}
