// The process: start-up, the message loop and the tear-down order.
// User-interface thread only.
#pragma once

#include "platform/types.h"

#include <string>

// The command-line tail: the arguments after the program name joined by
// single spaces, nothing parsed as an option.
std::u16string commandTailOf(int argc, char** argv);

// The whole start-up: returns the process's exit code. commandTail is the
// arguments after the program name joined by single spaces.
int runPlayer(HINSTANCE instance, const std::u16string& commandTail, int showCommand);

// Creates the main window, the play logic, the video window and the control
// bar, and shows the window. False on any failure; nothing is undone.
bool initInstance(HINSTANCE instance, int showCommand);
bool createPlayerWindows();
// Timer, video window, control bar and play logic, each skipped when gone,
// so it may run twice.
void destroyPlayerWindows();
// After the message loop: the toolkit and imaging shut down.
void exitInstance();
// Imaging start-up; its token is kept for exitInstance.
void startImaging();
