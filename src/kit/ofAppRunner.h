#pragma once
// Starting and ending the program's window: ofSetupOpenGL makes the window
// and its OpenGL context, ofRunApp drives an application through the window
// loop until the window is closed or the loop is left (glutLeaveMainLoop),
// then runs the exit steps and destroys the application. The window is owned
// by the caller and must outlive ofRunApp.
//
//     ofAppGlutWindow window;
//     ofSetupOpenGL(&window, 1024, 768, OF_WINDOW);
//     ofRunApp(std::make_unique<MyApp>());

#include "kit/ofAppBaseWindow.h"

#include <memory>
#include <string>

class ofBaseApp;

void ofSetupOpenGL(ofAppBaseWindow* window, int width, int height, int mode);
// Returns once the loop has ended and the exit steps have run.
void ofRunApp(std::unique_ptr<ofBaseApp> app);

// Leaves the window loop from inside a callback (the application's exit
// command, Alt+F4); ofRunApp then runs the exit steps and returns. Prefer it
// to glutLeaveMainLoop: freeglut destroys the window after its loop, and only
// this way is that not taken for the player closing an active window.
void ofExitMainLoop();

// Any thread: the window loop starts its next frame now instead of at its
// beat, so that work just handed to the main thread runs without waiting out
// the frame pacing.
void ofWakeMainLoop();

// The current window and application (null outside ofSetupOpenGL / ofRunApp).
ofAppBaseWindow* ofGetWindowPtr();
ofBaseApp* ofGetAppPtr();

// The exit steps, in order: close the sound system, call the application's
// exit, destroy the application. Runs once; ofRunApp calls it.
void ofExitCallback();

int ofGetWidth();
int ofGetHeight();
int ofGetWindowMode();
void ofToggleFullscreen();
void ofSetWindowTitle(const std::string& title);
