// The numbers that tie the program's code to its resources: resource ids,
// command ids and the controls of the dialog templates. The resources in
// this folder are registered under exactly these numbers.
#pragma once

#include "platform/types.h"

namespace resid {

// Resources.
constexpr WORD kAboutDialog = 103;
constexpr WORD kAccelerators = 109;
constexpr WORD kContextMenu = 131;
constexpr WORD kControlBarDialog = 134;
constexpr WORD kIdleLogo = 142; // type "PNG"
constexpr WORD kVideoAreaDialog = 169;
constexpr WORD kVideoSurfaceDialog = 170;
inline constexpr LPCWSTR kPngType = u"PNG";
inline constexpr LPCWSTR kProgramIcon = u"IDI_PLAYER"; // RT_GROUP_ICON

// Commands (WM_COMMAND ids).
constexpr WORD kAbout = 104;
constexpr WORD kOpen = 32771;
constexpr WORD kExit = 32774;
constexpr WORD kFullScreen = 32778;
constexpr WORD kLeaveFullScreen = 32780;
constexpr WORD kPlay = 32784;
constexpr WORD kPause = 32785;
constexpr WORD kStop = 32786;
constexpr WORD kClose = 32790;
constexpr WORD kMute = 32806;
constexpr WORD kMoveForward = 32810;
constexpr WORD kPrevious = 32815;
constexpr WORD kNext = 32816;
constexpr WORD kMoveBackward = 32817;
constexpr WORD kVolumeUp = 32820;
constexpr WORD kVolumeDown = 32821;

// Controls of the About box.
constexpr WORD kAboutText = 1000;

// Controls of the control bar.
constexpr WORD kBarOpen = 1003;
constexpr WORD kBarPlay = 1004;
constexpr WORD kBarPause = 1005;
constexpr WORD kBarPrevious = 1006;
constexpr WORD kBarMute = 1007;
constexpr WORD kBarNext = 1008;
constexpr WORD kBarTime = 1009;
constexpr WORD kBarVolume = 1010;
constexpr WORD kBarStop = 1011;
constexpr WORD kBarFullScreen = 1012;
constexpr WORD kBarLeaveFullScreen = 1013;

} // namespace resid
