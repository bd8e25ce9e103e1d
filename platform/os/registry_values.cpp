// Value files: the self-checking format and the atomic replacement.
#include "platform/os/Os.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace registry {

FolderSync syncFolder = fsync;

namespace {

constexpr BYTE kMagic[4] = {'Q', 'V', 'R', '1'};
constexpr std::size_t kHeaderSize = 12;
constexpr std::size_t kFrameSize = kHeaderSize + 4;
constexpr std::size_t kMaxDataSize = 1 << 20;

void putLe32(BYTE* at, DWORD value) {
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<BYTE>(value >> (8 * i));
}

DWORD getLe32(const BYTE* at) {
    return static_cast<DWORD>(at[0]) | (static_cast<DWORD>(at[1]) << 8) |
           (static_cast<DWORD>(at[2]) << 16) | (static_cast<DWORD>(at[3]) << 24);
}

DWORD checksum(const BYTE* bytes, std::size_t size) {
    return static_cast<DWORD>(crc32(crc32(0L, Z_NULL, 0), bytes, static_cast<uInt>(size)));
}

std::vector<BYTE> encodeFile(DWORD type, const BYTE* data, DWORD size) {
    std::vector<BYTE> file(kFrameSize + size);
    std::memcpy(file.data(), kMagic, sizeof kMagic);
    putLe32(&file[4], type);
    putLe32(&file[8], size);
    if (size > 0)
        std::memcpy(&file[kHeaderSize], data, size);
    putLe32(&file[kHeaderSize + size], checksum(file.data(), kHeaderSize + size));
    return file;
}

std::optional<Value> decodeFile(const std::vector<BYTE>& file) {
    if (file.size() < kFrameSize || std::memcmp(file.data(), kMagic, sizeof kMagic) != 0)
        return std::nullopt;
    const std::size_t size = getLe32(&file[8]);
    if (size != file.size() - kFrameSize)
        return std::nullopt;
    if (getLe32(&file[kHeaderSize + size]) != checksum(file.data(), kHeaderSize + size))
        return std::nullopt;
    Value value;
    value.type = getLe32(&file[4]);
    value.data.assign(file.begin() + kHeaderSize, file.begin() + kHeaderSize + size);
    return value;
}

// Reads up to size bytes; the count read, or -1 on an error.
ssize_t readAll(int fd, BYTE* into, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = read(fd, into + done, size - done);
        if (got == 0)
            break;
        if (got < 0 && errno != EINTR)
            return -1;
        if (got > 0)
            done += static_cast<std::size_t>(got);
    }
    return static_cast<ssize_t>(done);
}

// Writes every byte; 0, or the errno of the failure.
int writeAll(int fd, const std::vector<BYTE>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0)
            return errno;
        if (put == 0)
            return ENOSPC;
        done += static_cast<std::size_t>(put);
    }
    return 0;
}

// Makes a new temporary file in folder. Its name starts with '.', which no
// stored name does. Names are unique per process; one left by a dead process
// with the same id is stepped over.
Fd createTemporary(int folder, std::string* name) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 1000; ++attempt) {
        *name = ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
        Fd fd(openat(folder, name->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                     0600));
        if (fd.valid() || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return Fd();
}

// Fills, syncs and closes the temporary file; 0 or the errno of the failure.
int finishTemporary(Fd fd, const std::vector<BYTE>& bytes) {
    if (const int error = writeAll(fd.get(), bytes); error != 0)
        return error;
    if (fsync(fd.get()) != 0)
        return errno;
    return close(fd.release()) == 0 ? 0 : errno;
}

} // namespace

std::optional<Value> readValue(int folder, const std::string& fileName) {
    const Fd fd(openat(folder, fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    struct stat info {};
    if (!fd.valid() || fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    const auto expected = static_cast<std::size_t>(info.st_size);
    if (expected < kFrameSize || expected > kFrameSize + kMaxDataSize)
        return std::nullopt;
    // One byte more than expected shows a file that grew since fstat.
    std::vector<BYTE> file(expected + 1);
    if (readAll(fd.get(), file.data(), file.size()) != static_cast<ssize_t>(expected))
        return std::nullopt;
    file.resize(expected);
    return decodeFile(file);
}

LSTATUS writeValue(int folder, const std::string& fileName, DWORD type, const BYTE* data,
                   DWORD size) {
    if (size > kMaxDataSize)
        return ERROR_INVALID_PARAMETER;
    const std::vector<BYTE> bytes = encodeFile(type, data, size);
    std::string temporary;
    Fd fd = createTemporary(folder, &temporary);
    if (!fd.valid())
        return statusFromErrno(errno, true);
    int error = finishTemporary(std::move(fd), bytes);
    if (error == 0 && renameat(folder, temporary.c_str(), folder, fileName.c_str()) != 0)
        error = errno;
    if (error != 0) {
        unlinkat(folder, temporary.c_str(), 0);
        return statusFromErrno(error, true);
    }
    // After the rename every reader sees the new value, whatever the sync says.
    syncFolder(folder);
    return ERROR_SUCCESS;
}

LSTATUS deleteValue(int folder, const std::string& fileName) {
    if (unlinkat(folder, fileName.c_str(), 0) != 0)
        return statusFromErrno(errno, errno != ENOENT);
    syncFolder(folder); // the value is gone for every reader already
    return ERROR_SUCCESS;
}

} // namespace registry
