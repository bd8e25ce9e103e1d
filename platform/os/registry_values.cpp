// Value files: the self-checking format and the atomic replacement.
#include "platform/os/Os.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace registry {

FolderSync syncFolder = fsync;
void (*beforeRename)() = nullptr;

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

// The start of a process in clock ticks after boot, from /proc; nothing when
// it cannot be read.
std::optional<unsigned long long> processStart(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line) || line.rfind(')') == std::string::npos)
        return std::nullopt;
    // The fields after the command's closing parenthesis; the start is the
    // 20th of them (field 22 of the line).
    std::istringstream fields(line.substr(line.rfind(')') + 1));
    std::string field;
    for (int i = 0; i < 20; ++i)
        if (!(fields >> field))
            return std::nullopt;
    char* end = nullptr;
    const unsigned long long start = std::strtoull(field.c_str(), &end, 10);
    return *end == '\0' ? std::optional(start) : std::nullopt;
}

// This process's part of its temporary names: its id and, when known, its
// start, so that a later process given the same id is told apart. Looked up
// again in a forked child.
std::string writerTag() {
    thread_local pid_t taggedPid = 0;
    thread_local std::string tag;
    const pid_t pid = getpid();
    if (pid != taggedPid) {
        const auto start = processStart(pid);
        tag = std::to_string(pid);
        if (start) {
            tag += '-';
            tag += std::to_string(*start);
        }
        taggedPid = pid;
    }
    return tag;
}

// Makes a new temporary file in folder, locked while its descriptor is
// open. Its name ".tmp-<pid>[-<start>]-<counter>" starts with '.', which no
// stored name does. One left by a dead process is stepped over.
Fd createTemporary(int folder, std::string* name) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 1000; ++attempt) {
        *name = ".tmp-" + writerTag() + "-" + std::to_string(counter++);
        Fd fd(openat(folder, name->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                     0600));
        if (fd.valid()) {
            flock(fd.get(), LOCK_EX | LOCK_NB);
            return fd;
        }
        if (errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return Fd();
}

// The writer named in a temporary file's name: its process id and, in names
// that carry it, its start. False for any other name.
bool parseTemporaryName(const std::string& name, pid_t* pid,
                        std::optional<unsigned long long>* start) {
    if (!name.starts_with(".tmp-"))
        return false;
    std::vector<unsigned long long> numbers;
    std::istringstream parts(name.substr(5));
    for (std::string part; std::getline(parts, part, '-');) {
        if (part.empty() || part.find_first_not_of("0123456789") != std::string::npos)
            return false;
        numbers.push_back(std::strtoull(part.c_str(), nullptr, 10));
    }
    if (numbers.size() < 2 || numbers.size() > 3 || numbers[0] == 0 || numbers[0] > INT_MAX)
        return false;
    *pid = static_cast<pid_t>(numbers[0]);
    *start = numbers.size() == 3 ? std::optional(numbers[1]) : std::nullopt;
    return true;
}

// Whether the writer of a temporary file may still be running: a process
// with its id exists and, when the name tells, started when it did. A doubt
// counts as running.
bool writerMayRun(pid_t pid, std::optional<unsigned long long> start) {
    if (kill(pid, 0) != 0 && errno == ESRCH)
        return false;
    if (!start)
        return true;
    const auto actual = processStart(pid);
    return !actual || *actual == *start;
}

// Removes a temporary file whose writer is gone. The writer's lock guards
// against a writer of another process that this one cannot see (another
// process id namespace).
void removeIfAbandoned(int folder, const std::string& name) {
    pid_t pid = 0;
    std::optional<unsigned long long> start;
    if (!parseTemporaryName(name, &pid, &start) || writerMayRun(pid, start))
        return;
    const Fd fd(openat(folder, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (fd.valid() && flock(fd.get(), LOCK_EX | LOCK_NB) == 0)
        unlinkat(folder, name.c_str(), 0);
}

// Removes the temporary files that writers killed half-way left in folder.
void sweepTemporaries(int folder) {
    const int listed = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* const entries = listed >= 0 ? fdopendir(listed) : nullptr;
    if (entries == nullptr) {
        if (listed >= 0)
            close(listed);
        return;
    }
    std::vector<std::string> names;
    while (const dirent* entry = readdir(entries))
        if (std::string_view(entry->d_name).starts_with(".tmp-"))
            names.emplace_back(entry->d_name);
    closedir(entries);
    for (const std::string& name : names)
        removeIfAbandoned(folder, name);
}

// Fills and syncs the temporary file; 0 or the errno of the failure. The
// file stays open, and so locked, until it is renamed or removed.
int finishTemporary(int fd, const std::vector<BYTE>& bytes) {
    if (const int error = writeAll(fd, bytes); error != 0)
        return error;
    return fsync(fd) == 0 ? 0 : errno;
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
    sweepTemporaries(folder);
    std::string temporary;
    Fd fd = createTemporary(folder, &temporary);
    if (!fd.valid())
        return statusFromErrno(errno, true);
    int error = finishTemporary(fd.get(), bytes);
    if (error == 0 && beforeRename != nullptr)
        beforeRename();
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
