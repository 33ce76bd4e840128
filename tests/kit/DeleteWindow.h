#pragma once
// What a window manager sends when the player clicks a window's close button,
// sent to the window on the named X display ("" for $DISPLAY). libX11 is
// loaded at run time, so test programs need not link it. False when the
// display cannot be opened or the message cannot be sent.

#include <dlfcn.h>

#include <X11/Xlib.h>

#include <string>

inline bool sendDeleteWindow(const std::string& displayName, const std::string& windowId) {
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!x11) return false;
    auto open = reinterpret_cast<decltype(&XOpenDisplay)>(dlsym(x11, "XOpenDisplay"));
    auto atom = reinterpret_cast<decltype(&XInternAtom)>(dlsym(x11, "XInternAtom"));
    auto send = reinterpret_cast<decltype(&XSendEvent)>(dlsym(x11, "XSendEvent"));
    auto flush = reinterpret_cast<decltype(&XFlush)>(dlsym(x11, "XFlush"));
    auto close = reinterpret_cast<decltype(&XCloseDisplay)>(dlsym(x11, "XCloseDisplay"));
    Display* display = open && atom && send && flush && close
                           ? open(displayName.empty() ? nullptr : displayName.c_str())
                           : nullptr;
    if (!display) {
        dlclose(x11);
        return false;
    }
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = std::stoul(windowId);
    event.xclient.message_type = atom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(atom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    Status ok = send(display, event.xclient.window, False, NoEventMask, &event);
    flush(display);
    close(display);
    dlclose(x11);
    return ok != 0;
}
