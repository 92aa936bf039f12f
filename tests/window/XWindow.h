#pragma once
// A window as a person at the screen sees and uses it: what it shows, read
// from the X server as a screenshot would be; the windows of another program,
// found by their name; and clicks, through the server's XTEST as a real
// pointer's come.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "engine/core/render/Render.h"

// Another program's windows come and go as they please: SDL makes and drops
// windows of its own while it sets up OpenGL, and a program ending drops
// them all. A window listed a moment ago may be gone by the next request,
// and Xlib's default handler then ends the whole test ("BadWindow"), as it
// once did on a busy machine. With this handler such a request just fails,
// as it would for a window that is not there; any other error is printed.
inline int toleratingVanishedWindows(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow || error->error_code == BadDrawable || error->error_code == BadMatch) return 0;
    char text[256] = {};
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "X error: %s (request %d)\n", text, error->request_code);
    return 0;
}

// The window's pixels, opaque RGBA, at its size.
inline bool readXWindow(Display* display, Window window, engine::Image& out) {
    XSync(display, False);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) return false;
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!image) return false;
    out.width = attributes.width;
    out.height = attributes.height;
    out.rgba.assign(static_cast<std::size_t>(out.width) * out.height * 4, 255);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            std::uint8_t* q = out.rgba.data() + (static_cast<std::size_t>(y) * out.width + x) * 4;
            q[0] = static_cast<std::uint8_t>((p & image->red_mask) >> __builtin_ctzl(image->red_mask));
            q[1] = static_cast<std::uint8_t>((p & image->green_mask) >> __builtin_ctzl(image->green_mask));
            q[2] = static_cast<std::uint8_t>((p & image->blue_mask) >> __builtin_ctzl(image->blue_mask));
        }
    XDestroyImage(image);
    return true;
}

// The process a window says it belongs to (_NET_WM_PID), or 0.
inline pid_t xWindowPid(Display* display, Window window) {
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    if (pidAtom == None) return 0;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    pid_t pid = 0;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        data && format == 32 && count == 1)
        pid = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
    if (data) XFree(data);
    return pid;
}

// A window's title: its EWMH name (UTF-8) where it has one, else WM_NAME.
inline std::string xWindowName(Display* display, Window window) {
    std::string name;
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", True), utf8 = XInternAtom(display, "UTF8_STRING", True);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (netName != None && utf8 != None &&
        XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) ==
            Success &&
        data && format == 8)
        name.assign(reinterpret_cast<const char*>(data), count);
    if (data) XFree(data);
    if (!name.empty()) return name;
    char* plain = nullptr;
    if (XFetchName(display, window, &plain) && plain) {
        name = plain;
        XFree(plain);
    }
    return name;
}

inline bool viewable(Display* display, Window window) {
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

// A viewable window named `title` that process `pid` made, searched from `from` down; None if there is none.
inline Window findXWindow(Display* display, Window from, const std::string& title, pid_t pid) {
    if (xWindowName(display, from) == title && xWindowPid(display, from) == pid && viewable(display, from))
        return from;
    Window root = None, parent = None, *children = nullptr;
    unsigned count = 0;
    Window found = None;
    if (XQueryTree(display, from, &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && found == None; ++i) found = findXWindow(display, children[i], title, pid);
        if (children) XFree(children);
    }
    return found;
}

// A click of the first button at a pixel of the window (y down).
inline void clickXWindow(Display* display, Window window, int x, int y) {
    int rootX = 0, rootY = 0;
    Window child = None;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &rootX, &rootY, &child);
    XTestFakeMotionEvent(display, -1, rootX, rootY, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XFlush(display);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);
}
