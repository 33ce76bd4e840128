#pragma once
// A headless OpenGL context for tests: Mesa's surfaceless EGL platform with
// desktop OpenGL (the same compatibility profile as under a window), no
// config and, as there is no default frame buffer, a frame buffer object of
// the asked size to draw into and read back. One per test process:
//
//     EglContext& gl = EglContext::shared();
//     if (!gl.ok()) GTEST_SKIP() << gl.error();
//
// It is current on the thread that first asked for it (the test's main thread).

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/glew.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kit/OpenGLBackend.h"

class EglContext {
public:
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 64;

    static EglContext& shared() {
        static EglContext context;
        return context;
    }

    bool ok() const { return m_ok; }
    // The frame buffer object that stands for the window.
    GLuint frameBuffer() const { return m_framebuffer; }
    const std::string& error() const { return m_error; }

    // Clears the frame buffer and sets a projection of one unit per pixel,
    // origin top left, y downwards, as the game's screen has.
    void beginFrame(float r = 0, float g = 0, float b = 0, float a = 0) const {
        glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
        glViewport(0, 0, kWidth, kHeight);
        glClearColor(r, g, b, a);
        glClear(GL_COLOR_BUFFER_BIT);
        ofGetGraphicsBackend().setupScreen(kWidth, kHeight);
    }

    // The RGBA bytes of the pixel at (x, y), y counted from the top.
    std::vector<uint8_t> pixel(int x, int y) const {
        std::vector<uint8_t> rgba(4);
        glFinish();
        glReadPixels(x, kHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    }

    // The texels of a 2-D texture as RGBA bytes, rows top-down as uploaded.
    static std::vector<uint8_t> textureRGBA(GLuint texture, int width, int height) {
        std::vector<uint8_t> rgba(size_t(width) * height * 4);
        glBindTexture(GL_TEXTURE_2D, texture);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        return rgba;
    }

    // A frame buffer object of width x height with one RGBA colour buffer,
    // bound, for a test that needs another size; false when incomplete.
    static bool makeFrameBuffer(int width, int height, GLuint& frameBuffer, GLuint& colourBuffer) {
        glGenRenderbuffers(1, &colourBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, colourBuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glGenFramebuffers(1, &frameBuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colourBuffer);
        return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }

    ~EglContext() {
        if (m_display == EGL_NO_DISPLAY) return;
        eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (m_context != EGL_NO_CONTEXT) eglDestroyContext(m_display, m_context);
        eglTerminate(m_display);
    }

private:
    EglContext() { m_ok = create(); }

    bool fail(const std::string& why) {
        m_error = "no headless OpenGL context (" + why + "): install libegl1-mesa / libegl-dev";
        return false;
    }

    bool create() {
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (!getPlatformDisplay) return fail("eglGetPlatformDisplayEXT missing");
        m_display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (m_display == EGL_NO_DISPLAY || !eglInitialize(m_display, nullptr, nullptr))
            return fail("surfaceless platform");
        if (!eglBindAPI(EGL_OPENGL_API)) return fail("desktop OpenGL API");
        m_context = eglCreateContext(m_display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, nullptr);
        if (m_context == EGL_NO_CONTEXT) return fail("context");
        if (!eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_context)) return fail("make current");
        if (!ofLoadGlEntryPoints()) return fail("entry points");

        if (!makeFrameBuffer(kWidth, kHeight, m_framebuffer, m_colorBuffer)) return fail("frame buffer");
        return true;
    }

    EGLDisplay m_display = EGL_NO_DISPLAY;
    EGLContext m_context = EGL_NO_CONTEXT;
    GLuint m_framebuffer = 0;
    GLuint m_colorBuffer = 0;
    bool m_ok = false;
    std::string m_error;
};
