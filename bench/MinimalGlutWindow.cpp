// The least a freeglut program does to show something: a double-buffered
// window of the size the game opens on a 1366x768 screen, one frame cleared
// and drawn, a console line once that frame is drawn and another once it is
// shown, then nothing until it is told to end. The start benchmark runs it beside the game, so its first
// frame and its memory are the floor the game's start is measured against.

#include <GL/freeglut.h>

#include <cstdio>

namespace {

bool g_drawn = false;

void display() {
    glViewport(0, 0, glutGet(GLUT_WINDOW_WIDTH), glutGet(GLUT_WINDOW_HEIGHT));
    glClearColor(0.1f, 0.2f, 0.3f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // One untextured quad, so the driver compiles a drawing path as any
    // program that shows something must.
    glColor4f(1.0f, 0.8f, 0.2f, 1.0f);
    glBegin(GL_QUADS);
    glVertex2f(-0.5f, -0.5f);
    glVertex2f(0.5f, -0.5f);
    glVertex2f(0.5f, 0.5f);
    glVertex2f(-0.5f, 0.5f);
    glEnd();
    const bool first = !g_drawn;
    if (first) {
        // Same place in the frame as the game's line: drawn, not yet swapped.
        std::printf("minimal window: first frame drawn\n");
        std::fflush(stdout);
        g_drawn = true;
    }
    glutSwapBuffers();
    if (first) {
        // Its memory is read once the frame is really on screen: the driver
        // compiles its drawing code while the first frame is rendered.
        glFinish();
        std::printf("minimal window: first frame shown\n");
        std::fflush(stdout);
    }
}

}  // namespace

int main(int argc, char** argv) {
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_ALPHA | GLUT_DEPTH);
    glutInitWindowSize(1366, 768);
    glutCreateWindow("");
    glutDisplayFunc(display);
    glutMainLoop();
    return 0;
}
