#include "platform/x11/x11_cursor.h"

// Last: it defines macros (min, max) that no other header may see.
#include <X11/Xlibint.h>

namespace platform {

// The requests are made here as Xlib makes them (SyncHandle names the
// display dpy), without what Xlib adds for libXcursor: it is loaded at the
// first bitmap a client makes, as well as at the first cursor.
Cursor blank_cursor(::Display* dpy, ::Window w)
{
    LockDisplay(dpy);
    auto* pixmap = static_cast<xCreatePixmapReq*>(_XGetRequest(dpy, X_CreatePixmap, sz_xCreatePixmapReq));
    const Pixmap blank = XAllocID(dpy);
    pixmap->pid = static_cast<CARD32>(blank);
    pixmap->drawable = static_cast<CARD32>(w);
    pixmap->width = pixmap->height = 1;
    pixmap->depth = 1;
    UnlockDisplay(dpy);
    SyncHandle();

    // A new pixmap's pixel is undefined: it is cleared.
    GC gc = XCreateGC(dpy, blank, 0, nullptr);
    XSetForeground(dpy, gc, 0);
    XFillRectangle(dpy, blank, gc, 0, 0, 1, 1);
    XFreeGC(dpy, gc);

    LockDisplay(dpy);
    auto* cursor = static_cast<xCreateCursorReq*>(_XGetRequest(dpy, X_CreateCursor, sz_xCreateCursorReq));
    const Cursor made = XAllocID(dpy);
    cursor->cid = static_cast<CARD32>(made);
    cursor->source = static_cast<CARD32>(blank);
    cursor->mask = static_cast<CARD32>(blank);
    cursor->foreRed = cursor->foreGreen = cursor->foreBlue = 0;
    cursor->backRed = cursor->backGreen = cursor->backBlue = 0;
    cursor->x = cursor->y = 0;
    UnlockDisplay(dpy);
    SyncHandle();
    XFreePixmap(dpy, blank);
    return made;
}

}  // namespace platform
