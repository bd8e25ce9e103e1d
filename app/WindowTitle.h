// The main window's title: the product name, and the current file's name
// while it plays or is paused. User-interface thread only.
#pragma once

#include <string>

// Characters the title may hold; a longer title is cut at a character
// boundary.
constexpr std::size_t kTitleCapacity = 259;

// The title for a player state and the current file name.
std::u16string titleFor(int playerState, const std::u16string& fileName);
// Every UI timer tick: sets the main window's title.
void updateTitle();
