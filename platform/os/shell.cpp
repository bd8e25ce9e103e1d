#include "platform/shell.h"

#include "platform/process.h"
#include "platform/text.h"

#include <string_view>

namespace {

HINSTANCE resultOf(INT_PTR code) {
    return reinterpret_cast<HINSTANCE>(code);
}

// Verbs are compared without regard to ASCII case, as on Windows.
bool isOpenVerb(LPCWSTR verb) {
    std::u16string_view text = verb ? verb : u"open";
    std::u16string_view open = u"open";
    if (text.size() != open.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i)
        if ((text[i] | 0x20) != open[i])
            return false;
    return true;
}

} // namespace

HINSTANCE ShellExecuteW(HWND, LPCWSTR verb, LPCWSTR file, LPCWSTR, LPCWSTR directory, INT) {
    if (!isOpenVerb(verb))
        return resultOf(SE_ERR_NOASSOC);
    if (!file || !*file)
        return resultOf(SE_ERR_FNF);
    std::string folder = directory ? toUtf8(directory) : std::string();
    if (!startDetached({"xdg-open", toUtf8(file)}, folder))
        return resultOf(SE_ERR_ACCESSDENIED);
    return resultOf(42);
}
