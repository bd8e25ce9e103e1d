// The base of what an area of the layer keeps about one window. Internal to
// platform/; user-interface thread only.
#pragma once

// What an area keeps about one window (a button's pressed state, a dialog's
// font, a tooltip's tools, the placement) derives from this and lives in the
// window's record (WindowTable.h), so that it dies with the window.
struct AreaState {
    virtual ~AreaState() = default;
};
