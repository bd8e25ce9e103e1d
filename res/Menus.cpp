// The context menu and the accelerator table, registered before main() runs
// (this file is linked into the program as an object file, see
// CMakeLists.txt).
#include "platform/menus.h"

#include "platform/accelerators.h"
#include "platform/input.h"
#include "platform/resources.h"
#include "res/ResourceIds.h"

#include <cstdio>

namespace {

using namespace resid;

// The video window shows the first popup; it removes the full-screen item
// that does not apply before tracking it.
MenuTemplate contextMenu() {
    return MenuTemplate{{menuPopup(
        u"Popup", {menuItem(u"Open\tCtrl+O", kOpen), menuSeparator(), menuItem(u"Play", kPlay),
                   menuItem(u"Pause\tSpace", kPause), menuItem(u"Stop", kStop),
                   menuItem(u"Previous\tPageUp", kPrevious), menuItem(u"Next\tPageDown", kNext),
                   menuSeparator(), menuItem(u"Full Screen\tF", kFullScreen),
                   menuItem(u"Leave Full Screen\tESC", kLeaveFullScreen), menuSeparator(),
                   menuItem(u"E&xit", kExit)})}};
}

constexpr BYTE kKey = FVIRTKEY | FNOINVERT;
constexpr BYTE kAltCharacter = FALT | FNOINVERT;

// The first match wins, so the order is part of the table.
std::vector<ACCEL> accelerators() {
    return {{kKey, 'F', kFullScreen},
            {kKey | FCONTROL, 'O', kOpen},
            {kKey, VK_LEFT, kMoveBackward},
            {kKey, VK_RIGHT, kMoveForward},
            {kKey, 'M', kMute},
            {kKey, VK_NEXT, kNext},
            {kKey, VK_SPACE, kPlay},
            {kKey, VK_PRIOR, kPrevious},
            {kKey, VK_DOWN, kVolumeDown},
            {kKey, VK_UP, kVolumeUp},
            {kAltCharacter, '/', kAbout},
            {kAltCharacter, '?', kAbout},
            {kKey, VK_ESCAPE, kLeaveFullScreen}};
}

// Registration fails only for a name taken twice, which means the resources
// were linked into the program twice.
bool registerMenus() {
    const bool menu = registerMenuTemplate(MAKEINTRESOURCEW(kContextMenu), contextMenu());
    const bool table = registerAcceleratorTable(MAKEINTRESOURCEW(kAccelerators), accelerators());
    if (!menu || !table)
        std::fputs("resources: menu 131 or accelerator table 109 registered twice\n", stderr);
    return menu && table;
}

[[maybe_unused]] const bool menusRegistered = registerMenus();

} // namespace
