// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Preloaded into the program by the start-up test: the X server goes away while the program starts.
// At the toolkit's Nth naming of a window through Xlib (XSetTextProperty; N in
// TAVRIN_X_SERVER_GONE_AT, 1 when unset), the program's connection is shut down as when the server
// ends, and the call goes on into Xlib, which finds it broken. The toolkit names its first window
// while it connects to the server, the next ones as the program's windows are made. Built without
// the sanitizers, so that it loads into either build of the program.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <dlfcn.h>
#include <sys/socket.h>

namespace {
int calls = 0;
}

extern "C" void XSetTextProperty(Display *display, Window window, XTextProperty *property, Atom atom)
{
    using Call = void (*)(Display *, Window, XTextProperty *, Atom);
    static const auto xlib = reinterpret_cast<Call>(dlsym(RTLD_NEXT, "XSetTextProperty"));
    const char *at = std::getenv("TAVRIN_X_SERVER_GONE_AT");
    if (++calls == (at != nullptr ? std::atoi(at) : 1))
        ::shutdown(ConnectionNumber(display), SHUT_RDWR);
    xlib(display, window, property, atom);
}
