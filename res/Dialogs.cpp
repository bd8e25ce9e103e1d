// The dialog templates, registered before main() runs (this file is linked
// into the program as an object file, see CMakeLists.txt). Controls get
// exactly the styles written here: one that shows needs WS_CHILD and
// WS_VISIBLE.
#include "platform/dialogs.h"

#include "platform/controls.h"
#include "platform/resources.h"
#include "res/ResourceIds.h"

#include <cstdio>
#include <initializer_list>
#include <utility>

namespace {

using namespace resid;

struct Control {
    LPCWSTR className;
    LPCWSTR text;
    WORD id;
    LONG style;
    short x, y, cx, cy;
};

constexpr LONG kShown = WS_CHILD | WS_VISIBLE;
// The bar paints the time and volume bars itself over these rectangles.
constexpr LONG kHiddenFrame = WS_CHILD | SS_BLACKFRAME;
constexpr LONG kPictureButton = kShown | BS_OWNERDRAW;

const Control kAboutControls[] = {
    {u"STATIC", u"Quorvid, Version 1.0", kAboutText, kShown | SS_LEFT | SS_NOPREFIX | WS_GROUP, 42,
     14, 114, 8},
    {u"BUTTON", u"OK", IDOK, kShown | BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, 113, 41, 50, 14},
};

// The layout moves every control; these places only hold until then.
const Control kControlBarControls[] = {
    {u"STATIC", u"", kBarTime, kHiddenFrame, 145, 2, 126, 14},
    {u"BUTTON", u"O", kBarOpen, kPictureButton, 0, 1, 22, 14},
    {u"BUTTON", u"P", kBarPlay, kPictureButton, 22, 1, 22, 14},
    {u"BUTTON", u"U", kBarPause, kPictureButton, 43, 1, 22, 14},
    {u"BUTTON", u"B", kBarPrevious, kPictureButton, 65, 1, 22, 14},
    {u"BUTTON", u"F", kBarNext, kPictureButton, 88, 1, 22, 14},
    {u"STATIC", u"", kBarVolume, kHiddenFrame, 273, 2, 68, 14},
    {u"BUTTON", u"M", kBarMute, kPictureButton, 342, 1, 22, 14},
    {u"BUTTON", u"S", kBarStop, kPictureButton, 110, 1, 22, 14},
    {u"BUTTON", u"S1", kBarFullScreen, kPictureButton, 365, 1, 22, 14},
    {u"BUTTON", u"S2", kBarLeaveFullScreen, kPictureButton, 389, 1, 22, 14},
};

// Every template uses the shell dialog font; fontconfig picks the desktop's
// sans-serif face for the name.
DialogTemplate shellFontDialog(LONG style, short cx, short cy) {
    DialogTemplate dialog;
    dialog.style = static_cast<DWORD>(style | DS_SETFONT | DS_FIXEDSYS);
    dialog.cx = cx;
    dialog.cy = cy;
    dialog.fontFace = u"MS Shell Dlg";
    dialog.pointSize = 8;
    dialog.weight = 400;
    dialog.italic = 0;
    dialog.charSet = 1;
    return dialog;
}

template <size_t count>
void addControls(DialogTemplate& dialog, const Control (&controls)[count]) {
    for (const Control& c : controls)
        dialog.items.push_back(
            {c.className, c.text, c.id, static_cast<DWORD>(c.style), 0, c.x, c.y, c.cx, c.cy});
}

DialogTemplate aboutBox() {
    DialogTemplate dialog =
        shellFontDialog(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER, 170, 62);
    dialog.title = u"About";
    addControls(dialog, kAboutControls);
    return dialog;
}

DialogTemplate controlBar() {
    DialogTemplate dialog = shellFontDialog(WS_CHILD | DS_3DLOOK, 422, 18);
    addControls(dialog, kControlBarControls);
    return dialog;
}

// Registration fails only for a name taken twice, which means the resources
// were linked into the program twice.
bool registerDialogs() {
    bool all = true;
    for (auto [id, dialog] :
         {std::pair{kAboutDialog, aboutBox()}, std::pair{kControlBarDialog, controlBar()},
          std::pair{kVideoAreaDialog, shellFontDialog(WS_CHILD | WS_SYSMENU, 288, 153)},
          std::pair{kVideoSurfaceDialog, shellFontDialog(WS_CHILD | WS_SYSMENU, 311, 65)}})
        all = registerDialogTemplate(MAKEINTRESOURCEW(id), std::move(dialog)) && all;
    if (!all)
        std::fputs("resources: a dialog template was registered twice\n", stderr);
    return all;
}

[[maybe_unused]] const bool dialogsRegistered = registerDialogs();

} // namespace
