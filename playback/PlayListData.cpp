#include "playback/PlayListData.h"

#include "platform/files.h"

#include <algorithm>

namespace {

// The accepted extensions, without dot, separated by ';'.
constexpr std::u16string_view kAcceptedExtensions = u"divx";

std::vector<std::u16string> splitAtSemicolons(std::u16string_view text) {
    std::vector<std::u16string> pieces;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find(u';', start)) != std::u16string_view::npos;
         start = end + 1)
        pieces.emplace_back(text.substr(start, end - start));
    pieces.emplace_back(text.substr(start));
    return pieces;
}

std::u16string foldAsciiCase(std::u16string text) {
    for (char16_t& unit : text)
        if (unit >= u'A' && unit <= u'Z')
            unit = static_cast<char16_t>(unit - u'A' + u'a');
    return text;
}

} // namespace

int PlayListData::build(const std::u16string& path) {
    clear();
    const std::size_t slash = path.rfind(u'/');
    if (slash == std::u16string::npos)
        return 0;
    const std::u16string folder = path.substr(0, slash + 1);
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW((folder + u"*.*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::u16string name = found.cFileName;
            if (name.starts_with(u'.') || (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
                continue;
            const std::u16string full = folder + name;
            add(full, full == path ? 1 : 0);
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    sort();
    return count();
}

bool PlayListData::isSupported(const std::u16string& path) {
    if (acceptedExtensions.empty())
        acceptedExtensions = splitAtSemicolons(kAcceptedExtensions);
    const std::size_t dot = path.rfind(u'.');
    if (dot == std::u16string::npos)
        return false;
    const std::u16string extension = foldAsciiCase(path.substr(dot));
    return std::any_of(acceptedExtensions.begin(), acceptedExtensions.end(),
                       [&](const std::u16string& accepted) {
                           return extension.find(accepted) != std::u16string::npos;
                       });
}

int PlayListData::add(const std::u16string& path, std::int32_t isCurrent) {
    // The cheap name test first: the outcome is the same, and most names in a
    // folder are refused without touching the file.
    if (!isSupported(path) || !isReadableFile(path.c_str()))
        return -1;
    entries.push_back({isCurrent, path});
    return count() - 1;
}

int PlayListData::count() const {
    return static_cast<int>(entries.size());
}

int PlayListData::currentIndex() const {
    for (int i = 0; i < count(); ++i)
        if (entries[static_cast<std::size_t>(i)].isCurrent != 0)
            return i;
    return -1;
}

void PlayListData::setCurrent(int index) {
    if (!isValidIndex(index))
        return;
    for (int i = 0; i < count(); ++i)
        entries[static_cast<std::size_t>(i)].isCurrent = i == index ? 1 : 0;
}

std::u16string PlayListData::pathAt(int index) const {
    return isValidIndex(index) ? entries[static_cast<std::size_t>(index)].path : std::u16string();
}

void PlayListData::removeAt(int index) {
    if (isValidIndex(index))
        entries.erase(entries.begin() + index);
}

void PlayListData::sort() {
    // char16_t compares as an unsigned code unit, and a prefix sorts first.
    std::sort(entries.begin(), entries.end(),
              [](const PlayListEntry& a, const PlayListEntry& b) { return a.path < b.path; });
}

void PlayListData::clear() {
    entries.clear();
}

bool PlayListData::isValidIndex(int index) const {
    return index >= 0 && index < count();
}
