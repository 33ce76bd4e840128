#include "kit/ofAppGlutWindow.h"

#include "kit/FramePacer.h"
#include "kit/OpenGLBackend.h"
#include "kit/ofBaseApp.h"
#include "kit/ofGraphics.h"
#include "utils/ofLog.h"
#include "utils/ofUtils.h"
#include "kit/ofWindowSizing.h"

#include <GL/glew.h>
#include <GL/glxew.h>
#include <GL/freeglut.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <set>
#include <utility>

namespace {

// Everything freeglut's callbacks need; one window per process.
struct WindowState {
    int windowMode = OF_WINDOW;
    bool newScreenMode = false;
    int windowW = 0;
    int windowH = 0;
    int requestedWidth = 0;
    int requestedHeight = 0;
    // The size the program itself last asked for: a reshape to it is not a
    // user's drag and keeps its shape.
    int expectedWidth = -1;
    int expectedHeight = -1;
    int nonFullScreenX = -1;
    int nonFullScreenY = -1;
    float aspect = 4.0f / 3.0f;
    int frameCount = 0;
    double timeThen = 0.0;
    double lastFrameTime = 0.0;
    float frameRate = 60.0f;
    // Capped at 60 unless the program asks otherwise: on a software renderer
    // an uncapped still screen keeps a whole core drawing the same picture.
    FramePacer pacer{60.0f};
    uint32_t prevMillis = 0;
    bool setupScreen = true;
    int buttonInUse = 0;
    bool focus = false;
    int focusChanges = 0;
    bool looping = false;
    // The next display is the loop's own, not an expose.
    bool redisplayPosted = false;
    ofBaseApp* app = nullptr;  // not owned
};

WindowState s_state;
void (*s_sleeper)(int) = nullptr;
void (*s_eventPump)(int) = nullptr;
// How long an idle pass waits while the window is hidden.
constexpr int kHiddenWaitMillis = 100;

void sleepFor(int milliseconds) {
    if (s_sleeper) {
        s_sleeper(milliseconds);
    } else {
        ofSleepMillis(milliseconds);
    }
}

ofBaseApp* app() { return s_state.app; }

// The pacing wait, which another thread may end early. Never destroyed: a
// worker may wake the loop while the program exits.
struct PacingWait {
    std::mutex lock;
    std::condition_variable woken;
    bool pending = false;
};

PacingWait& pacingWait() {
    static PacingWait* wait = new PacingWait();
    return *wait;
}

// Waits up to the given time; true when woken before it ran out.
bool waitForBeat(int milliseconds) {
    PacingWait& wait = pacingWait();
    std::unique_lock<std::mutex> hold(wait.lock);
    const bool woken =
        wait.woken.wait_for(hold, std::chrono::milliseconds(milliseconds), [&] { return wait.pending; });
    wait.pending = false;
    return woken;
}

bool windowExists() { return glutGet(GLUT_INIT_STATE) && glutGetWindow() != 0; }

// A request the X server refuses must not end the game: Xlib's own handler
// exits the process, and the software renderer's frame put into a window
// just grown to the screen's size is refused so. Each kind of refusal is
// logged the first time.
int logRefusedRequest(Display* display, XErrorEvent* error) {
    static std::mutex mutex;
    static std::set<std::pair<int, int>> told;
    std::lock_guard<std::mutex> lock(mutex);
    if (!told.insert({error->error_code, error->request_code}).second) return 0;
    char text[160] = {};
    XGetErrorText(display, error->error_code, text, sizeof text);
    logMessage(OF_WARNING, "window: the X server refused a request (%s, request %d.%d); the game goes on", text,
               int(error->request_code), int(error->minor_code));
    return 0;
}

}  // namespace

ofAppGlutWindow::ofAppGlutWindow() = default;
ofAppGlutWindow::~ofAppGlutWindow() = default;

void ofAppGlutWindow::setupOpenGL(int width, int height, int mode) {
    int argc = 1;
    char name[] = "openframeworks";
    char* argv[] = {name, nullptr};
    // The entry may have started freeglut already to learn the screen's
    // size; a second glutInit would end the process.
    if (!glutGet(GLUT_INIT_STATE)) glutInit(&argc, argv);
    XSetErrorHandler(logRefusedRequest);
    // Closing the window leaves the loop; the exit steps run after it.
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_CONTINUE_EXECUTION);
    // Nothing is drawn with a depth test: a depth buffer would only be
    // cleared with every frame, a window's worth of memory written for
    // nothing by a software renderer.
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_ALPHA);

    s_state = WindowState();
    s_state.windowMode = mode;
    s_state.newScreenMode = true;

    glutInitWindowSize(width, height);
    glutCreateWindow("");
    // The entry points need a current context before the kit's other units use them.
    ofLoadGlEntryPoints();
    ofSetupGraphicDefaults();
    setSwapInterval(1);

    s_state.requestedWidth = glutGet(GLUT_WINDOW_WIDTH);
    s_state.requestedHeight = glutGet(GLUT_WINDOW_HEIGHT);
    s_state.expectedWidth = s_state.requestedWidth;
    s_state.expectedHeight = s_state.requestedHeight;
    s_state.windowW = s_state.requestedWidth;
    s_state.windowH = s_state.requestedHeight;
    s_state.aspect = s_state.windowH > 0
                         ? static_cast<float>(s_state.windowW) / static_cast<float>(s_state.windowH)
                         : 4.0f / 3.0f;
}

void ofAppGlutWindow::initializeWindow() {
    glutMouseFunc(mouse_cb);
    glutMouseWheelFunc(wheel_cb);
    glutMotionFunc(motion_cb);
    glutPassiveMotionFunc(passive_motion_cb);
    glutIdleFunc(idle_cb);
    glutDisplayFunc(display_cb);
    glutKeyboardFunc(keyboard_cb);
    glutKeyboardUpFunc(keyboard_up_cb);
    glutSpecialFunc(special_key_cb);
    glutSpecialUpFunc(special_key_up_cb);
    glutReshapeFunc(resize_cb);
    glutWindowStatusFunc(window_status_cb);
    glutCloseFunc(close_cb);
}

void ofAppGlutWindow::runApp(ofBaseApp* application) {
    if (!application) return;
    s_state.app = application;
    application->setup();
    application->update();
    s_state.looping = true;
    glutMainLoop();
    s_state.looping = false;
    s_state.app = nullptr;
}

void ofAppGlutWindow::hideCursor() { glutSetCursor(GLUT_CURSOR_NONE); }
void ofAppGlutWindow::showCursor() { glutSetCursor(GLUT_CURSOR_LEFT_ARROW); }
void ofAppGlutWindow::setWindowPosition(int x, int y) { glutPositionWindow(x, y); }

void ofAppGlutWindow::setWindowShape(int width, int height) {
    glutReshapeWindow(width, height);
    s_state.requestedWidth = width;
    s_state.requestedHeight = height;
    s_state.expectedWidth = width;
    s_state.expectedHeight = height;
}

int ofAppGlutWindow::getFrameNum() { return s_state.frameCount; }
float ofAppGlutWindow::getFrameRate() { return s_state.frameRate; }
double ofAppGlutWindow::getLastFrameTime() { return s_state.lastFrameTime; }

ofPoint ofAppGlutWindow::getWindowPosition() {
    return ofPoint(static_cast<float>(glutGet(GLUT_WINDOW_X)), static_cast<float>(glutGet(GLUT_WINDOW_Y)));
}

ofPoint ofAppGlutWindow::getWindowSize() {
    return ofPoint(static_cast<float>(s_state.windowW), static_cast<float>(s_state.windowH));
}

ofPoint ofAppGlutWindow::getScreenSize() {
    return ofPoint(static_cast<float>(glutGet(GLUT_SCREEN_WIDTH)),
                   static_cast<float>(glutGet(GLUT_SCREEN_HEIGHT)));
}

void ofAppGlutWindow::setFrameRate(float framesPerSecond) {
    s_state.pacer.setFrameRate(framesPerSecond);
    if (framesPerSecond > 0.0f) s_state.frameRate = framesPerSecond;
}

void ofAppGlutWindow::setRestingFrameRate(float framesPerSecond, double afterMillis) {
    s_state.pacer.setRestingRate(framesPerSecond, afterMillis);
    s_state.pacer.inputAt(ofGetElapsedMillis());
}

void ofAppGlutWindow::setWindowTitle(const std::string& title) { glutSetWindowTitle(title.c_str()); }

int ofAppGlutWindow::getWindowMode() { return s_state.windowMode; }

void ofAppGlutWindow::setFullscreen(bool fullscreen) {
    int wanted = fullscreen ? OF_FULLSCREEN : OF_WINDOW;
    if (wanted == s_state.windowMode) return;
    s_state.windowMode = wanted;
    s_state.newScreenMode = true;
}

void ofAppGlutWindow::toggleFullscreen() {
    s_state.windowMode = s_state.windowMode == OF_WINDOW ? OF_FULLSCREEN : OF_WINDOW;
    s_state.newScreenMode = true;
}

void ofAppGlutWindow::enableSetupScreen() { s_state.setupScreen = true; }
void ofAppGlutWindow::disableSetupScreen() { s_state.setupScreen = false; }
void ofAppGlutWindow::minimizeWindow() {
    if (!windowExists()) return;
    // Asked of the window manager directly: after freeglut's own iconify it
    // draws the window no more until it sees the window mapped again, which
    // never happens where no manager iconifies it, and the window would stay
    // frozen on screen after it is restored.
    Display* display = glXGetCurrentDisplay();
    const GLXDrawable drawable = glXGetCurrentDrawable();
    if (!display || !drawable) return;
    XIconifyWindow(display, drawable, DefaultScreen(display));
    XFlush(display);
}

void ofAppGlutWindow::restoreWindow() {
    if (!windowExists()) return;
    glutShowWindow();
    // Whatever covered the window meanwhile (the login's browser window) is
    // gone; an expose alone cannot be told from the loop's own display.
    if (auto* gl = dynamic_cast<OpenGLBackend*>(&ofGetGraphicsBackend())) gl->redrawNextFrameInFull();
}

bool ofAppGlutWindow::hasFocus() { return s_state.focus; }

float ofAppGlutWindow::smoothFrameRate(float previousRate, double frameSeconds) {
    if (!(frameSeconds > 0.00001)) return previousRate;
    return static_cast<float>(0.9 * previousRate + 0.1 * (1.0 / frameSeconds));
}

bool ofAppGlutWindow::setSwapInterval(int interval) {
    if (!windowExists() || interval < 0) return false;
    Display* display = glXGetCurrentDisplay();
    const GLXDrawable drawable = glXGetCurrentDrawable();
    if (!display || !drawable) return false;
    if (GLXEW_EXT_swap_control && glXSwapIntervalEXT) {
        glXSwapIntervalEXT(display, drawable, interval);
        return true;
    }
    if (GLXEW_MESA_swap_control && glXSwapIntervalMESA) return glXSwapIntervalMESA(static_cast<unsigned>(interval)) == 0;
    // The oldest form cannot turn the wait off.
    if (GLXEW_SGI_swap_control && glXSwapIntervalSGI && interval > 0) return glXSwapIntervalSGI(interval) == 0;
    return false;
}

void ofAppGlutWindow::setSleepFunction(void (*sleeper)(int milliseconds)) { s_sleeper = sleeper; }

void ofAppGlutWindow::setEventPump(void (*pump)(int waitMillis)) { s_eventPump = pump; }

void ofAppGlutWindow::display_cb() {
    if (!s_state.focus) {
        // The swap leaves the back buffer undefined: the next frame is whole.
        glutSwapBuffers();
        if (auto* gl = dynamic_cast<OpenGLBackend*>(&ofGetGraphicsBackend())) gl->redrawNextFrameInFull();
        return;
    }
    if (s_state.newScreenMode) {
        if (s_state.windowMode == OF_FULLSCREEN) {
            s_state.nonFullScreenX = glutGet(GLUT_WINDOW_X);
            s_state.nonFullScreenY = glutGet(GLUT_WINDOW_Y);
            glutFullScreen();
        } else {
            glutReshapeWindow(s_state.requestedWidth, s_state.requestedHeight);
            s_state.expectedWidth = s_state.requestedWidth;
            s_state.expectedHeight = s_state.requestedHeight;
            if (s_state.frameCount > 0) glutPositionWindow(s_state.nonFullScreenX, s_state.nonFullScreenY);
        }
        s_state.newScreenMode = false;
    }

    int height = std::max(s_state.windowH, 1);
    glViewport(0, 0, s_state.windowW, height);
    // A display nobody posted is the window system asking for its picture
    // again (an expose): the kept frame's copy alone would not be shown.
    OpenGLBackend* gl = dynamic_cast<OpenGLBackend*>(&ofGetGraphicsBackend());
    if (gl && !s_state.redisplayPosted) gl->redrawNextFrameInFull();
    if (gl) gl->setResting(s_state.pacer.isResting(ofGetElapsedMillis()));
    s_state.redisplayPosted = false;
    drawAndShowFrame(app(), s_state.windowW, s_state.windowH, s_state.setupScreen);
    ++s_state.frameCount;
}

namespace {

// Shows what the frame drew: swapped, or, in a window never swapped, its
// changed rectangles copied from the back buffer.
void showWindowFrame(const OpenGLBackend& gl, OpenGLBackend::FrameOutcome drawn, bool copies, int width,
                     int height) {
    if (!copies) {
        if (drawn != OpenGLBackend::FrameOutcome::Unchanged) glutSwapBuffers();
        return;
    }
    Display* display = glXGetCurrentDisplay();
    const GLXDrawable drawable = glXGetCurrentDrawable();
    // An expose that comes with the loop's own redraw is not told apart from
    // it, so a part of the window uncovered then would keep what covered it
    // until something there changes: the back buffer, which always holds the
    // whole picture, is shown whole now and then as well.
    static auto lastWhole = std::chrono::steady_clock::time_point{};
    const auto now = std::chrono::steady_clock::now();
    if (drawn == OpenGLBackend::FrameOutcome::Direct || now - lastWhole >= std::chrono::milliseconds(500)) {
        glXCopySubBufferMESA(display, drawable, 0, 0, width, height);
        lastWhole = now;
        return;
    }
    if (drawn == OpenGLBackend::FrameOutcome::Unchanged) return;
    // Rectangles in the window system's bottom-left origin.
    const DamageList& damage = gl.lastDamage();
    if (damage.showsAsOne()) {
        // The back buffer holds the whole picture, so pixels between the
        // rectangles are copied as they already are.
        const DamageRect r = damage.bounds();
        if (!r.empty()) glXCopySubBufferMESA(display, drawable, r.x0, height - r.y1, r.x1 - r.x0, r.y1 - r.y0);
        return;
    }
    for (size_t i = 0; i < damage.size(); ++i) {
        const DamageRect& r = damage[i];
        glXCopySubBufferMESA(display, drawable, r.x0, height - r.y1, r.x1 - r.x0, r.y1 - r.y0);
    }
}

}  // namespace

namespace {

// At debug level, what the frames of each five seconds drew: where a still
// screen's cost comes from.
void countFrame(const OpenGLBackend& gl, OpenGLBackend::FrameOutcome drawn) {
    static auto since = std::chrono::steady_clock::now();
    static int outcomes[4] = {0, 0, 0, 0};
    static double pixels = 0.0;
    ++outcomes[static_cast<int>(drawn)];
    if (drawn == OpenGLBackend::FrameOutcome::Partial || drawn == OpenGLBackend::FrameOutcome::Full)
        pixels += static_cast<double>(gl.lastDamage().area());
    const auto now = std::chrono::steady_clock::now();
    if (now - since < std::chrono::seconds(5)) return;
    logMessage(OF_VERBOSE, "frames: %d unchanged, %d partial, %d full, %d direct, %.0f kpx drawn", outcomes[0],
               outcomes[1], outcomes[2], outcomes[3], pixels / 1000.0);
    since = now;
    for (int& n : outcomes) n = 0;
    pixels = 0.0;
}

}  // namespace

void ofAppGlutWindow::drawAndShowFrame(ofBaseApp* application, int width, int height, bool setupScreen) {
    // The frame's quads are gathered into as few draw calls as their
    // textures and states allow, and drawn only where the picture changed.
    // A frame drawn over the last one without a clear depends on what the
    // window shows, so it is drawn as it comes.
    OpenGLBackend* gl = dynamic_cast<OpenGLBackend*>(&ofGetGraphicsBackend());
    const bool clears = ofGetBackgroundAuto();
    // Where the window can be shown by copying parts of its back buffer it
    // is never swapped: the back buffer keeps each picture, a frame draws
    // into it only what changed, and only that is copied to the window.
    Display* display = glXGetCurrentDisplay();
    const GLXDrawable drawable = glXGetCurrentDrawable();
    bool copies = gl && display && drawable && GLXEW_MESA_copy_sub_buffer && glXCopySubBufferMESA;
    if (copies) {
        // While the window changes size its drawable may not be the size the
        // frame is drawn for yet, and a copy outside it is an X error: such
        // frames are swapped whole.
        // One request answers both (asking for each is a round trip apiece).
        Window root = 0;
        int x = 0;
        int y = 0;
        unsigned drawableWidth = 0;
        unsigned drawableHeight = 0;
        unsigned border = 0;
        unsigned depth = 0;
        copies = XGetGeometry(display, drawable, &root, &x, &y, &drawableWidth, &drawableHeight, &border, &depth) &&
                 int(drawableWidth) == width && int(drawableHeight) == std::max(height, 1);
    }
    // A frame on the backend starts with its size, the clear and the
    // screen's projection.
    auto beginBackendFrame = [&] {
        gl->beginFrame(width, std::max(height, 1), clears);
        if (clears) {
            const float* bg = ofGetBackgroundColor();
            gl->clear(bg[0], bg[1], bg[2], bg[3]);
        }
        if (setupScreen) ofSetupScreen(width, height);
    };
    if (gl && application && application->wantsFrameAhead()) {
        // Drawn in full, so that every state of it reaches the renderer, and
        // never shown: the frame that follows is drawn in full over it.
        gl->redrawNextFrameInFull();
        beginBackendFrame();
        application->drawAhead();
        gl->endFrame(copies);
        gl->setQuadBatching(false);
        gl->redrawNextFrameInFull();
    }
    if (gl) {
        beginBackendFrame();
    } else {
        if (clears) {
            const float* bg = ofGetBackgroundColor();
            glClearColor(bg[0], bg[1], bg[2], bg[3]);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
        if (setupScreen) ofSetupScreen(width, height);
    }
    if (application) application->draw();
    if (gl) {
        const OpenGLBackend::FrameOutcome drawn = gl->endFrame(copies);
        showWindowFrame(*gl, drawn, copies, width, std::max(height, 1));
        countFrame(*gl, drawn);
        gl->setQuadBatching(false);
    } else {
        glutSwapBuffers();
    }
    if (application) application->frameShown();
}

void ofAppGlutWindow::idle_cb() {
    if (!s_state.focus) {
        // The other toolkit's windows (a login page) stay live while this
        // one is minimised: its events end the wait as they come.
        if (s_eventPump) {
            s_eventPump(kHiddenWaitMillis);
        } else {
            sleepFor(kHiddenWaitMillis);
        }
        return;
    }
    // The pacing sleep is the real one: the replaceable sleeper stands for
    // the hidden window's wait alone.
    bool woken = false;
    if (s_state.frameCount > 0) {
        const int wait = s_state.pacer.millisToWait(ofGetElapsedMillis());
        if (wait > 0) woken = waitForBeat(wait);
    }
    s_state.prevMillis = ofGetElapsedMillis();
    // A woken frame comes between beats and leaves them where they were.
    if (!woken) s_state.pacer.frameStarted(s_state.prevMillis);
    // Seconds as a double: a float loses whole milliseconds after some hours of play.
    double now = s_state.prevMillis / 1000.0;
    s_state.lastFrameTime = now - s_state.timeThen;
    s_state.frameRate = smoothFrameRate(s_state.frameRate, s_state.lastFrameTime);
    s_state.timeThen = now;

    if (ofBaseApp* a = app()) a->update();
    if (s_eventPump) s_eventPump(0);
    s_state.redisplayPosted = true;
    glutPostRedisplay();
}

void ofAppGlutWindow::mouse_cb(int button, int state, int x, int y) {
    s_state.pacer.inputAt(ofGetElapsedMillis());
    ofBaseApp* a = app();
    if (s_state.frameCount == 0 || !a) return;
    a->mouseX = x;
    a->mouseY = y;
    if (state == GLUT_DOWN) {
        a->mousePressed(x, y, button);
    } else if (state == GLUT_UP) {
        a->mouseReleased(x, y, button);
        a->mouseReleased();
    }
    s_state.buttonInUse = button;
}

void ofAppGlutWindow::wheel_cb(int wheel, int direction, int x, int y) {
    s_state.pacer.inputAt(ofGetElapsedMillis());
    (void)wheel;
    (void)y;
    if (ofBaseApp* a = app()) a->mouseWheel(x, direction > 0 ? -64 : 64);
}

void ofAppGlutWindow::motion_cb(int x, int y) {
    s_state.pacer.inputAt(ofGetElapsedMillis());
    ofBaseApp* a = app();
    if (s_state.frameCount == 0 || !a) return;
    a->mouseX = x;
    a->mouseY = y;
    a->mouseDragged(x, y, s_state.buttonInUse);
}

void ofAppGlutWindow::passive_motion_cb(int x, int y) {
    s_state.pacer.inputAt(ofGetElapsedMillis());
    ofBaseApp* a = app();
    if (s_state.frameCount == 0 || !a) return;
    a->mouseX = x;
    a->mouseY = y;
    a->mouseMoved(x, y);
}

void ofAppGlutWindow::keyboard_cb(unsigned char key, int x, int y) {
    s_state.pacer.inputAt(ofGetElapsedMillis());
    (void)x;
    (void)y;
    if (ofBaseApp* a = app()) a->keyPressed(key);
}

void ofAppGlutWindow::keyboard_up_cb(unsigned char key, int x, int y) {
    s_state.pacer.inputAt(ofGetElapsedMillis());
    (void)x;
    (void)y;
    if (ofBaseApp* a = app()) a->keyReleased(key);
}

void ofAppGlutWindow::special_key_cb(int key, int x, int y) {
    s_state.pacer.inputAt(ofGetElapsedMillis());
    (void)x;
    (void)y;
    if (ofBaseApp* a = app()) a->keyPressed(key + 256);
}

void ofAppGlutWindow::special_key_up_cb(int key, int x, int y) {
    s_state.pacer.inputAt(ofGetElapsedMillis());
    (void)x;
    (void)y;
    if (ofBaseApp* a = app()) a->keyReleased(key + 256);
}

void ofAppGlutWindow::resize_cb(int width, int height) {
    s_state.pacer.inputAt(ofGetElapsedMillis());
    int oldW = s_state.windowW;
    int oldH = s_state.windowH;
    s_state.windowW = width;
    s_state.windowH = height;
    if (auto* gl = dynamic_cast<OpenGLBackend*>(&ofGetGraphicsBackend())) gl->redrawNextFrameInFull();
    if (ofBaseApp* a = app()) a->windowResized(width, height);

    bool ownRequest = width == s_state.expectedWidth && height == s_state.expectedHeight;
    s_state.expectedWidth = -1;
    s_state.expectedHeight = -1;
    if (ownRequest || s_state.windowMode != OF_WINDOW || s_state.newScreenMode) return;
    // The user resized the window: give it back its shape.
    int x = glutGet(GLUT_WINDOW_X);
    int y = glutGet(GLUT_WINDOW_Y);
    ofSizingRect proposed{x, y, x + width, y + height};
    ofSizingRect locked =
        ofLockAspect(proposed, ofGuessSizingEdge(oldW, oldH, width, height), s_state.aspect);
    if (locked.width() != width || locked.height() != height) {
        s_state.expectedWidth = locked.width();
        s_state.expectedHeight = locked.height();
        glutReshapeWindow(locked.width(), locked.height());
    }
}

void ofAppGlutWindow::window_status_cb(int state) {
    // Uncovered parts need their picture again.
    if (auto* gl = dynamic_cast<OpenGLBackend*>(&ofGetGraphicsBackend())) gl->redrawNextFrameInFull();
    // Only an unmapped (hidden or minimised) window loses focus: a window
    // covered by another one keeps running, as an active window does.
    focusChanged(state != GLUT_HIDDEN);
}

void ofAppGlutWindow::close_cb() {
    // freeglut also destroys the window after its loop has been left; that
    // is the program ending, not the player closing an active window.
    if (!s_state.looping) return;
    s_state.looping = false;
    if (s_state.focus) focusChanged(false);
    glutLeaveMainLoop();
}

void ofAppGlutWindow::wake() {
    PacingWait& wait = pacingWait();
    {
        std::lock_guard<std::mutex> hold(wait.lock);
        wait.pending = true;
    }
    wait.woken.notify_one();
}

void ofAppGlutWindow::leaveLoop() {
    s_state.looping = false;
    glutLeaveMainLoop();
}

void ofAppGlutWindow::focusChanged(bool visible) {
    if (visible == s_state.focus) return;
    std::printf("focus: %s [%d]\n", visible ? "visible" : "lost", s_state.focusChanges++);
    std::fflush(stdout);
    if (ofFocusListener* listener = dynamic_cast<ofFocusListener*>(app())) {
        if (visible) {
            listener->focusGained();
        } else {
            listener->focusLost();
        }
    }
    s_state.focus = visible;
    if (auto* gl = dynamic_cast<OpenGLBackend*>(&ofGetGraphicsBackend())) gl->redrawNextFrameInFull();
}
