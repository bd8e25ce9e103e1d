#include "platform/screensaver.h"

#include "platform/core/X11Connection.h"

#include <X11/extensions/scrnsaver.h>

namespace {

// The connection that holds the suspension, so that a connection opened
// after a lost one starts without.
Display* suspendedOn = nullptr;

// Asked once per connection: the answer takes two round trips.
bool hasSuspension(Display* display) {
    static Display* askedOn = nullptr;
    static bool supported = false;
    if (askedOn != display) {
        int event = 0, error = 0, major = 0, minor = 0;
        supported = XScreenSaverQueryExtension(display, &event, &error) &&
                    XScreenSaverQueryVersion(display, &major, &minor) &&
                    (major > 1 || (major == 1 && minor >= 1));
        askedOn = display;
    }
    return supported;
}

} // namespace

bool suspendScreenSaver(bool suspend) {
    Display* display = currentX11Display();
    if (display == nullptr || !hasSuspension(display))
        return false;
    if ((suspendedOn == display) == suspend)
        return true;
    XScreenSaverSuspend(display, suspend ? True : False);
    XFlush(display);
    suspendedOn = suspend ? display : nullptr;
    return true;
}
