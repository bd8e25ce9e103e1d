/*
 * Implements Windows-style folder searches over POSIX directory streams, plus a test for a
 * readable non-folder file. FindFirstFileW splits the pattern at its last '/', opens the folder
 * part with opendir and wraps the stream in a FolderSearch. A FolderSearch is a KernelObject whose
 * own address is the handle. FindNextFileW and FindClose turn the handle back into the search with
 * KernelObject::from, then advance it or delete it. Each search owns its DIR and closes it when
 * deleted.
 */
#include "platform/files.h"

#include "platform/os/Os.h"
#include "platform/text.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class FolderSearch final : public KernelObject {
public:
    FolderSearch(DIR* folder, std::string wildcard)
        : folder_(folder), wildcard_(std::move(wildcard)) {}
    ~FolderSearch() override { closedir(folder_); }
    FolderSearch(const FolderSearch&) = delete;
    FolderSearch& operator=(const FolderSearch&) = delete;

    // Fills found with the next matching entry; false at the end.
    bool next(WIN32_FIND_DATAW* found) {
        // Entries that do not match are skipped, so one call may read many entries. The wildcards
        // "*" and "*.*" return every entry, "." and ".." included.
        while (const dirent* entry = readdir(folder_)) {
            if (!matches(entry->d_name))
                continue;
            const std::u16string name = fromUtf8(entry->d_name);
            if (name.size() >= MAX_PATH)
                continue; // cannot happen within NAME_MAX, but never overflow
            // copy adds no terminator, so one is written after the name. Other fields of found
            // keep whatever they held before.
            name.copy(found->cFileName, name.size());
            found->cFileName[name.size()] = 0;
            found->dwFileAttributes = attributesOf(*entry);
            return true;
        }
        return false;
    }

private:
    bool matches(const char* name) const {
        // With FNM_PERIOD a leading dot must be matched literally, so "*.txt" does not match
        // ".hidden.txt". "*" and "*.*" bypass fnmatch, so "*.*" also matches names with no dot,
        // such as "README".
        return wildcard_ == "*" || wildcard_ == "*.*" ||
               fnmatch(wildcard_.c_str(), name, FNM_PERIOD) == 0;
    }

    DWORD attributesOf(const dirent& entry) const {
        bool isFolder = entry.d_type == DT_DIR;
        // Some file systems report DT_UNKNOWN, and symbolic links report DT_LNK. fstatat with
        // flags 0 follows the link, so a link to a folder counts as a folder. A broken link or a
        // failed stat counts as a file.
        if (entry.d_type == DT_UNKNOWN || entry.d_type == DT_LNK) {
            struct stat info {};
            isFolder =
                fstatat(dirfd(folder_), entry.d_name, &info, 0) == 0 && S_ISDIR(info.st_mode);
        }
        return isFolder ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    }

    DIR* folder_;
    std::string wildcard_;
};

} // namespace

HANDLE FindFirstFileW(LPCWSTR pattern, WIN32_FIND_DATAW* found) {
    if (pattern == nullptr || found == nullptr)
        return INVALID_HANDLE_VALUE;
    const std::string bytes = toUtf8(pattern);
    const std::size_t slash = bytes.rfind('/');
    const std::string folderPath = slash == std::string::npos ? "." : bytes.substr(0, slash + 1);
    const std::string wildcard = slash == std::string::npos ? bytes : bytes.substr(slash + 1);
    DIR* folder = opendir(folderPath.c_str());
    if (folder == nullptr)
        return INVALID_HANDLE_VALUE;
    auto* search = new FolderSearch(folder, wildcard);
    // When nothing matches, no handle is handed out. Deleting the search closes its directory
    // stream.
    if (!search->next(found)) {
        delete search;
        return INVALID_HANDLE_VALUE;
    }
    return search->handle();
}

BOOL FindNextFileW(HANDLE handle, WIN32_FIND_DATAW* found) {
    FolderSearch* search = KernelObject::from<FolderSearch>(handle);
    // A handle to any other kind of kernel object, such as an event, fails the dynamic_cast and
    // yields FALSE.
    return search != nullptr && found != nullptr && search->next(found) ? TRUE : FALSE;
}

BOOL FindClose(HANDLE handle) {
    FolderSearch* search = KernelObject::from<FolderSearch>(handle);
    if (search == nullptr)
        return FALSE;
    delete search;
    return TRUE;
}

bool isReadableFile(LPCWSTR path) {
    if (path == nullptr)
        return false;
    // O_NONBLOCK keeps open from hanging on a FIFO that has no writer. Folders open read-only
    // without error, so the S_ISDIR test is what rejects them.
    const int fd = open(toUtf8(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat info {};
    const bool isFile = fstat(fd, &info) == 0 && !S_ISDIR(info.st_mode);
    close(fd);
    return isFile;
}
