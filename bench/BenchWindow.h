#pragma once
// The one 1024x768 freeglut window of a benchmark program that measures real
// drawing (the software renderer under xvfb-run). Opened on first use, mapped
// before it returns; false without an X display.

#include <GL/freeglut.h>

#include <cstdlib>

#include "kit/ofAppGlutWindow.h"
#include "kit/ofAppRunner.h"

inline bool openBenchWindow() {
    static bool open = false;
    static ofAppGlutWindow window;
    if (open) return true;
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return false;
    ofSetupOpenGL(&window, 1024, 768, OF_WINDOW);
    glutDisplayFunc([] {});
    for (int i = 0; i < 10; ++i) glutMainLoopEvent();  // let the window map
    open = true;
    return true;
}
