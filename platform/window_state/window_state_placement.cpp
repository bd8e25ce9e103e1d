// Window placement: the restored rectangle and the show state, in workspace
// coordinates, as saved between runs.
#include "platform/window_state.h"
#include "platform/window_state/WindowState.h"

using namespace wstate;

namespace {

RECT offset(const RECT& rect, LONG dx, LONG dy) {
    return {rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy};
}

// Workspace coordinates start at the work area's corner for top-level
// windows; children use their parent's client coordinates throughout.
POINT workspaceOrigin(Display* display, Window window) {
    if (!isTopLevel(display, window))
        return {0, 0};
    const RECT area = workArea(display);
    return {area.left, area.top};
}

bool plausible(const RECT& rect) {
    constexpr LONG limit = 32767; // X11 coordinates are 16 bits
    return rect.left < rect.right && rect.top < rect.bottom && rect.left > -limit &&
           rect.top > -limit && rect.right < limit && rect.bottom < limit;
}

bool knownShowCommand(UINT command) {
    return command <= 11;
}

} // namespace

BOOL GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement) {
    Display* display = x11Display();
    const Window xid = xidFromHwnd(window);
    RECT now{};
    if (placement == nullptr || display == nullptr || !outerRect(display, xid, &now))
        return FALSE;
    const bool minimized = IsIconic(window) != FALSE;
    const bool maximized = IsZoomed(window) != FALSE;
    trackNormal(display, window);
    const Record& state = record(window);
    const RECT normal = state.haveNormal ? state.normal : now;
    const POINT origin = workspaceOrigin(display, xid);
    *placement = WINDOWPLACEMENT{};
    placement->length = sizeof(WINDOWPLACEMENT);
    placement->flags = minimized && maximized ? WPF_RESTORETOMAXIMIZED : 0;
    placement->showCmd = minimized   ? SW_SHOWMINIMIZED
                         : maximized ? SW_SHOWMAXIMIZED
                                     : SW_SHOWNORMAL;
    placement->ptMinPosition = {-1, -1};
    placement->ptMaxPosition = {-1, -1};
    placement->rcNormalPosition = offset(normal, -origin.x, -origin.y);
    return TRUE;
}

namespace {

void moveToNormal(Display* display, Window window, const RECT& normal) {
    setOuterGeometry(display, window, normal.left, normal.top, normal.right - normal.left,
                     normal.bottom - normal.top, true, true);
}

void applyShowCommand(Display* display, HWND window, UINT command, bool restoreToMaximized) {
    const Window xid = xidFromHwnd(window);
    const RECT normal = record(window).normal;
    const bool minimize = command == SW_SHOWMINIMIZED || command == SW_MINIMIZE ||
                          command == SW_SHOWMINNOACTIVE || command == 11;
    if (command == SW_SHOWMAXIMIZED || (minimize && restoreToMaximized)) {
        if (IsZoomed(window) == FALSE && IsIconic(window) == FALSE)
            moveToNormal(display, xid, normal);
        ShowWindow(window, SW_SHOWMAXIMIZED);
    } else if (IsZoomed(window) != FALSE || IsIconic(window) != FALSE) {
        // Restoring a window minimised from maximised gives it maximised.
        for (int step = 0; step < 2 && (IsZoomed(window) || IsIconic(window)); ++step)
            ShowWindow(window, SW_RESTORE);
        moveToNormal(display, xid, normal);
    } else {
        moveToNormal(display, xid, normal);
    }
    if (minimize)
        ShowWindow(window, SW_SHOWMINIMIZED);
    else if (command != SW_SHOWMAXIMIZED)
        ShowWindow(window, static_cast<int>(command));
}

} // namespace

BOOL SetWindowPlacement(HWND window, const WINDOWPLACEMENT* placement) {
    Display* display = x11Display();
    const Window xid = xidFromHwnd(window);
    XWindowAttributes attributes;
    if (placement == nullptr || placement->length != sizeof(WINDOWPLACEMENT) ||
        !plausible(placement->rcNormalPosition) || !knownShowCommand(placement->showCmd) ||
        !liveAttributes(display, xid, &attributes))
        return FALSE;
    const POINT origin = workspaceOrigin(display, xid);
    Record& state = record(window);
    state.normal = offset(placement->rcNormalPosition, origin.x, origin.y);
    state.haveNormal = true;
    applyShowCommand(display, window, placement->showCmd,
                     (placement->flags & WPF_RESTORETOMAXIMIZED) != 0);
    return TRUE;
}
