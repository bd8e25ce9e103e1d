#include "app/FileOpening.h"

#include "app/AppGlobals.h"
#include "platform/filedialog.h"
#include "platform/messagebox.h"
#include "playback/PlayLogic.h"

#include <algorithm>
#include <vector>

namespace {

constexpr UINT kQueryCount = 0xFFFFFFFF;

void showLoadError() {
    MessageBoxW(appGlobals.mainWindow, kLoadErrorText, kProductName, MB_ICONERROR | MB_OK);
}

// Sized for the longest path the system passes on, and for a longer one if
// the drop holds it: a cut path would load another file.
std::u16string firstDroppedPath(HDROP drop) {
    const UINT length = DragQueryFileW(drop, 0, nullptr, 0);
    std::vector<char16_t> buffer(std::max<std::size_t>(kPathMax, length + std::size_t{1}), u'\0');
    DragQueryFileW(drop, 0, buffer.data(), static_cast<UINT>(buffer.size()));
    return buffer.data();
}

} // namespace

bool loadFile(const std::u16string& path) {
    PlayLogic* logic = appGlobals.playLogic;
    if (logic == nullptr) {
        showLoadError();
        return false;
    }
    logic->stop();
    if (!logic->playList().isSupported(path) || !logic->openFile(path)) {
        showLoadError();
        return false;
    }
    logic->play();
    logic->playList().build(path);
    return true;
}

void openFileDialog() {
    std::vector<char16_t> path(kPathMax, u'\0');
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = appGlobals.mainWindow;
    dialog.hInstance = appGlobals.hInstance;
    dialog.lpstrFilter = kOpenFilter;
    dialog.lpstrFile = path.data();
    dialog.nMaxFile = static_cast<DWORD>(path.size());
    dialog.lpstrTitle = kOpenTitle;
    if (GetOpenFileNameW(&dialog) != 0)
        loadFile(path.data());
}

void onDropFiles(HDROP drop) {
    const UINT count = DragQueryFileW(drop, kQueryCount, nullptr, 0);
    const std::u16string path = count != 0 ? firstDroppedPath(drop) : std::u16string();
    DragFinish(drop);
    if (!path.empty())
        loadFile(path);
}
