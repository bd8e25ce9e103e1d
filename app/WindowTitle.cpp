#include "app/WindowTitle.h"

#include "app/AppGlobals.h"
#include "platform/window.h"
#include "playback/PlayLogic.h"

namespace {

constexpr int kPlaying = 3;
constexpr int kPaused = 4;

bool isHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool isLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Cutting between the halves of a pair would leave a lone high surrogate,
// which the title shows as a replacement character.
void cutToCapacity(std::u16string& title) {
    if (title.size() <= kTitleCapacity)
        return;
    std::size_t length = kTitleCapacity;
    if (isHighSurrogate(title[length - 1]) && isLowSurrogate(title[length]))
        --length;
    title.resize(length);
}

} // namespace

std::u16string titleFor(int playerState, const std::u16string& fileName) {
    std::u16string title = kProductName;
    if ((playerState == kPlaying || playerState == kPaused) && !fileName.empty()) {
        // Joined, never formatted: a '%' in a file name is just a character.
        title += u" - ";
        title += fileName;
    }
    cutToCapacity(title);
    return title;
}

void updateTitle() {
    const PlayLogic* logic = appGlobals.playLogic;
    const int state = logic != nullptr ? logic->playerState() : 0;
    const std::u16string title = titleFor(state, logic != nullptr ? logic->currentFileName() : u"");
    SetWindowTextW(appGlobals.mainWindow, title.c_str());
}
