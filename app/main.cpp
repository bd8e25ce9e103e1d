// The player's entry point: it names the program to the desktop and hands the
// command line to the shell.
#include "app/Shell.h"
#include "platform/resources.h"
#include "platform/window_state.h"

int main(int argc, char** argv) {
    setApplicationIdentity(u"quorvid", u"Quorvid");
    return runPlayer(GetModuleHandleW(nullptr), commandTailOf(argc, argv), SW_SHOWNORMAL);
}
