// The folder play list: the accepted files of the loaded file's folder,
// sorted by name, with the loaded file marked current. Used on the
// user-interface thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PlayListEntry {
    std::int32_t isCurrent = 0; // 1 for the entry of the file being played
    std::u16string path;
};

class PlayListData {
public:
    PlayListData() = default;
    virtual ~PlayListData() = default;

    // Lists the readable, accepted files of the folder of path (up to its last
    // '/'), leaving out names that start with a dot and folders. The entry
    // equal to path, code unit for code unit, becomes current. Returns the
    // entry count; 0 when path has no folder part or the folder cannot be read.
    int build(const std::u16string& path);

    // True when the text from the last '.' of path to its end contains an
    // accepted extension, ignoring ASCII letter case.
    bool isSupported(const std::u16string& path);

    // Appends path when it is a readable, accepted file. Returns its index, or
    // -1 when it was refused.
    int add(const std::u16string& path, std::int32_t isCurrent);

    int count() const;
    // The first current entry, or -1 when none is.
    int currentIndex() const;
    // Marks the entry current and every other not. Out-of-range indexes,
    // here and below, change nothing.
    void setCurrent(int index);
    // A copy of the entry's path; empty for an out-of-range index.
    std::u16string pathAt(int index) const;
    void removeAt(int index);
    // Ascending by path, code unit by code unit, shorter prefix first.
    void sort();
    void clear();

private:
    bool isValidIndex(int index) const;

    std::vector<PlayListEntry> entries;
    std::vector<std::u16string> acceptedExtensions;
};
