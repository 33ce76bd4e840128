#pragma once
// The interfaces through which the window drives the program: ofBaseApp gets
// the frame calls and the input, ofFocusListener (a second interface of the
// same object, optional) hears the window losing and regaining focus. The
// window calls them on the main thread and ignores every result.

class ofBaseApp {
public:
    virtual ~ofBaseApp() = default;

    virtual void setup() {}
    virtual void update() {}
    virtual void draw() {}
    // After each draw, once the window shows the frame: the window may draw
    // what the frame recorded only after draw returns.
    virtual void frameShown() {}
    // Asked before each frame: true when a picture about to be shown is to
    // be drawn once unseen first (drawAhead), so that the renderer prepares
    // its drawing code then rather than in the frame that shows it.
    virtual bool wantsFrameAhead() { return false; }
    virtual void drawAhead() {}
    virtual void exit() {}

    virtual void windowResized(int width, int height) { (void)width; (void)height; }

    // Special keys (function and arrow keys) arrive as their freeglut code plus 256.
    virtual void keyPressed(int key) { (void)key; }
    virtual void keyReleased(int key) { (void)key; }

    // -64 for a turn forward, +64 for a turn back; the pointer's y is not passed.
    virtual void mouseWheel(int x, int step) { (void)x; (void)step; }
    virtual void mouseMoved(int x, int y) { (void)x; (void)y; }
    virtual void mouseDragged(int x, int y, int button) { (void)x; (void)y; (void)button; }
    virtual void mousePressed(int x, int y, int button) { (void)x; (void)y; (void)button; }
    virtual void mouseReleased(int x, int y, int button) { (void)x; (void)y; (void)button; }
    virtual void mouseReleased() {}

    // Window pixels, origin top left; kept up to date by the pointer callbacks.
    int mouseX = 0;
    int mouseY = 0;
};

class ofFocusListener {
public:
    virtual ~ofFocusListener() = default;
    virtual void focusLost() = 0;
    virtual void focusGained() = 0;
};
