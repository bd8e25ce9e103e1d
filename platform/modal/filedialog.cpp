#include "platform/filedialog.h"

#include "platform/core/X11Connection.h"
#include "platform/messages.h"
#include "platform/modal/Modal.h"
#include "platform/text.h"

#include <cstddef>
#include <poll.h>
#include <string>
#include <vector>

namespace {

bool isKnownSize(DWORD size) {
    return size == sizeof(OPENFILENAMEW) || size == kOpenFileNameSize32;
}

// "Name\0*.a;*.b\0" pairs, up to an empty name, as zenity filters.
void addFilters(LPCWSTR filter, std::vector<std::string>& arguments) {
    while (filter && *filter) {
        std::u16string name(filter);
        filter += name.size() + 1;
        std::u16string patterns(filter);
        filter += patterns.size() + 1;
        for (char16_t& c : patterns)
            if (c == u';')
                c = u' ';
        arguments.push_back("--file-filter=" + toValidUtf8(name) + " | " + toUtf8(patterns));
        if (patterns.empty())
            break;
    }
}

std::vector<std::string> chooserArguments(const OPENFILENAMEW& dialog) {
    std::vector<std::string> arguments{"zenity", "--file-selection"};
    if (dialog.lpstrTitle)
        arguments.push_back("--title=" + toValidUtf8(dialog.lpstrTitle));
    if (dialog.lpstrInitialDir && *dialog.lpstrInitialDir)
        arguments.push_back("--filename=" + toUtf8(dialog.lpstrInitialDir) + "/");
    addFilters(dialog.lpstrFilter, arguments);
    return arguments;
}

// The chosen path, or empty after a cancel or a failure.
std::u16string choose(const OPENFILENAMEW& dialog, const ChildWait& wait) {
    ChildResult result = runChild(chooserArguments(dialog), true, wait);
    if (!result.started || !result.exited || result.exitCode != 0)
        return {};
    std::string& path = result.output;
    if (!path.empty() && path.back() == '\n')
        path.pop_back();
    return fromUtf8(path);
}

void storePath(OPENFILENAMEW& dialog, const std::u16string& path) {
    path.copy(dialog.lpstrFile, path.size());
    dialog.lpstrFile[path.size()] = u'\0';
    size_t slash = path.rfind(u'/');
    size_t nameStart = slash == std::u16string::npos ? 0 : slash + 1;
    size_t dot = path.rfind(u'.');
    dialog.nFileOffset = static_cast<WORD>(nameStart);
    bool hasExtension = dot != std::u16string::npos && dot >= nameStart;
    dialog.nFileExtension = hasExtension ? static_cast<WORD>(dot + 1) : 0;
}

} // namespace

BOOL runOpenFileDialog(OPENFILENAMEW* dialog, const ChildWait& wait) {
    if (!dialog || !isKnownSize(dialog->lStructSize) || !dialog->lpstrFile || dialog->nMaxFile == 0)
        return FALSE;
    std::u16string path = choose(*dialog, wait);
    if (path.empty() || path.size() >= dialog->nMaxFile || path.size() > 0xFFFF)
        return FALSE;
    storePath(*dialog, path);
    return TRUE;
}

namespace {

bool hasInput(int fd) {
    pollfd entry{fd, POLLIN, 0};
    return poll(&entry, 1, 0) > 0;
}

// Waits for the chooser's output inside a nested message loop, so that the
// owner's timers and painting go on while the chooser is open.
void waitInMessageLoop(int readFd) {
    if (!runNestedLoop([readFd] { return hasInput(readFd); }, readFd))
        blockingChildWait(readFd); // the loop is ending: just let the chooser finish
}

} // namespace

BOOL GetOpenFileNameW(OPENFILENAMEW* dialog) {
    if (dialog == nullptr || currentX11Display() == nullptr)
        return runOpenFileDialog(dialog, modalChildWait());
    // The owner takes no input while the chooser is open, as with any modal
    // dialog.
    ModalOwner owner(modalOwnerOf(dialog->hwndOwner));
    return runOpenFileDialog(dialog, waitInMessageLoop);
}
