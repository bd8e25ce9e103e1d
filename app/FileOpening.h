// Turning a path into playback, and the window title. User-interface thread
// only.
#pragma once

#include "platform/dragdrop.h"
#include "platform/types.h"

#include <string>

inline constexpr LPCWSTR kLoadErrorText = u"Could not load the file";
inline constexpr LPCWSTR kOpenFilter = u"Media Files (*.divx)\0*.divx\0";
inline constexpr LPCWSTR kOpenTitle = u"Select File";

// Stops what plays, then opens and plays path and rebuilds the play list
// around it. False after the box "Could not load the file" was shown.
bool loadFile(const std::u16string& path);
// The desktop's chooser; a chosen path goes to loadFile.
void openFileDialog();
// The first dropped path goes to loadFile; further ones are ignored.
void onDropFiles(HDROP drop);
