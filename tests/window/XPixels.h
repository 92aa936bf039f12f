#pragma once
// What a window shows, read from the X server as a person's screenshot would
// be, and the windows of another program found by their name.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <sys/types.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "engine/core/Render.h"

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

// A viewable window named `title` that process `pid` made, searched from `from` down; None if there is none.
inline Window findXWindow(Display* display, Window from, const std::string& title, pid_t pid) {
    char* name = nullptr;
    if (XFetchName(display, from, &name) && name) {
        const bool named = title == name;
        XFree(name);
        XWindowAttributes attributes;
        if (named && xWindowPid(display, from) == pid && XGetWindowAttributes(display, from, &attributes) &&
            attributes.map_state == IsViewable)
            return from;
    }
    Window root = None, parent = None, *children = nullptr;
    unsigned count = 0;
    Window found = None;
    if (XQueryTree(display, from, &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && found == None; ++i) found = findXWindow(display, children[i], title, pid);
        if (children) XFree(children);
    }
    return found;
}
