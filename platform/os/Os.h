// What the operating-system area shares: kernel objects behind handles,
// resources that hold C++ objects, and the registry's value store. Internal to
// platform/.
#pragma once

#include "platform/registry.h"
#include "platform/types.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// ---- Kernel objects

class KernelObject {
public:
    virtual ~KernelObject() = default;

    // The object behind a handle when it is of type T, else null.
    template <typename T>
    static T* from(HANDLE handle) {
        if (handle == nullptr || handle == INVALID_HANDLE_VALUE)
            return nullptr;
        return dynamic_cast<T*>(static_cast<KernelObject*>(handle));
    }

    HANDLE handle() { return static_cast<KernelObject*>(this); }
};

// ---- Object resources

enum class ResourceKind { Bytes, Menu, Accelerators, Dialog };

// Registers an object as a resource of the given kind. LockResource then gives
// the object's address and SizeofResource the given size. The table keeps the
// object alive for the life of the process. Same rules as registerResource.
bool registerObjectResource(LPCWSTR type, LPCWSTR name, std::shared_ptr<const void> object,
                            DWORD size, ResourceKind kind);

// The object of a resource registered with that kind, or null when the
// resource is missing or holds another kind of data.
const void* findObjectResource(HMODULE module, LPCWSTR type, LPCWSTR name, ResourceKind kind);

// ---- The registry store

namespace registry {

// A file descriptor closed when it goes. Negative means none.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd();
    Fd(Fd&& other) noexcept : fd_(other.release()) {}
    Fd& operator=(Fd&& other) noexcept;
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_ = -1;
};


// The file name of a value, or nothing when the name is too long.
std::optional<std::string> valueFileName(std::u16string_view name);


// Opens the folder of HKEY_CURRENT_USER, making it and the folders above it
// when create is set.
LSTATUS openRootFolder(bool create, Fd* folder);

// Opens the key folder at the backslash-separated path below parent. With
// create, missing folders are made and *created tells whether this call made
// the last one. Symbolic links are never followed inside the store.
LSTATUS openKeyFolder(int parent, std::u16string_view path, bool create, Fd* folder, bool* created);

// The registry's result for a failed file call. creating: the call was to
// make or change something, so a missing path is a refusal, not an absence.
LSTATUS statusFromErrno(int error, bool creating);

struct Value {
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
};

// The value stored in fileName of folder, or nothing when it is missing or
// not a whole, intact value file.
std::optional<Value> readValue(int folder, const std::string& fileName);

// Replaces fileName in folder atomically with the value.
LSTATUS writeValue(int folder, const std::string& fileName, DWORD type, const BYTE* data,
                   DWORD size);

LSTATUS deleteValue(int folder, const std::string& fileName);

// How a key's folder is synced after a value in it changed: fsync unless
// changed. A narrow seam so that tests can make the sync fail; the program
// never changes it. Returns 0, or -1 with errno set.
using FolderSync = int (*)(int folder);
extern FolderSync syncFolder;

// Called by a write between filling its temporary file and renaming it; null
// unless set. A narrow seam so that tests can stop or kill a writer half-way;
// the program never sets it.
extern void (*beforeRename)();

} // namespace registry
