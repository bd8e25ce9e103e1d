// Key folders and the names stored for keys and values.
#include "platform/os/Os.h"

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <locale.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wctype.h>

namespace registry {

namespace {

constexpr std::string_view kValueSuffix = ".value";
constexpr std::size_t kMaxFileName = 255;
constexpr mode_t kFolderMode = 0700;

// Folding follows the C.UTF-8 tables of the C library, the same for every
// user setting; only ASCII folds when they are missing.
locale_t foldingLocale() {
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
    return locale;
}

char32_t fold(char32_t c) {
    if (const locale_t locale = foldingLocale())
        return static_cast<char32_t>(
            towlower_l(towupper_l(static_cast<wint_t>(c), locale), locale));
    return c >= U'A' && c <= U'Z' ? c + (U'a' - U'A') : c;
}

bool standsForItself(char32_t c) {
    if ((c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9'))
        return true;
    return std::u32string_view(U"_-+=,@ ()").find(c) != std::u32string_view::npos;
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    }
    out += static_cast<char>(0x80 | (c & 0x3F));
}

void appendEncoded(std::string& out, char32_t c) {
    char escaped[16];
    if (standsForItself(c)) {
        out += static_cast<char>(c);
    } else if (c < 0x80) {
        std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned>(c));
        out += escaped;
    } else if (c < 0xA0 || (c >= 0xD800 && c <= 0xDFFF)) {
        // C1 controls and unpaired surrogates have no safe UTF-8 form.
        std::snprintf(escaped, sizeof escaped, "%%u%04X", static_cast<unsigned>(c));
        out += escaped;
    } else {
        appendUtf8(out, c);
    }
}

// The next code point of text at *at; an unpaired surrogate stands alone.
char32_t nextCodePoint(std::u16string_view text, std::size_t* at) {
    const char32_t first = text[(*at)++];
    if (first >= 0xD800 && first <= 0xDBFF && *at < text.size() && text[*at] >= 0xDC00 &&
        text[*at] <= 0xDFFF) {
        const char32_t second = text[(*at)++];
        return 0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00);
    }
    return first;
}

// The stored form of a key or value name (folded, encoded). Empty when the
// result would not fit a file name with the value suffix.
std::optional<std::string> encodeName(std::u16string_view name) {
    std::string encoded;
    for (std::size_t at = 0; at < name.size();)
        appendEncoded(encoded, fold(nextCodePoint(name, &at)));
    if (encoded.size() + kValueSuffix.size() > kMaxFileName)
        return std::nullopt;
    return encoded;
}

std::string passwordDatabaseHome() {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::string buffer(size > 0 ? static_cast<std::size_t>(size) : 16384, '\0');
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
        !found->pw_dir)
        return {};
    return found->pw_dir;
}

std::string configFolder() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg != nullptr && xdg[0] == '/')
        return xdg;
    const char* homeVariable = std::getenv("HOME");
    const std::string home =
        homeVariable != nullptr && homeVariable[0] == '/' ? homeVariable : passwordDatabaseHome();
    return home.empty() ? std::string() : home + "/.config";
}

// Makes every folder on the absolute path. Returns the errno of the first
// failure other than an existing folder, else 0.
int makeFolders(const std::string& path) {
    int firstError = 0;
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string prefix = path.substr(0, slash);
        if (mkdir(prefix.c_str(), kFolderMode) != 0 && errno != EEXIST && firstError == 0)
            firstError = errno;
        if (slash == std::string::npos)
            return firstError;
    }
}

// Splits a key path at backslashes into stored names. One trailing backslash
// is allowed, as on Windows.
LSTATUS splitKeyPath(std::u16string_view path, std::vector<std::string>* names) {
    if (path.empty())
        return ERROR_SUCCESS;
    if (path.back() == u'\\')
        path.remove_suffix(1);
    for (std::size_t start = 0;;) {
        const std::size_t end = std::min(path.find(u'\\', start), path.size());
        if (end == start)
            return ERROR_BAD_PATHNAME;
        const auto name = encodeName(path.substr(start, end - start));
        if (!name)
            return ERROR_INVALID_PARAMETER;
        names->push_back(*name);
        if (end == path.size())
            return ERROR_SUCCESS;
        start = end + 1;
    }
}

// Opens the folder name below parent, making it first when create is set.
LSTATUS openOneFolder(int parent, const std::string& name, bool create, Fd* folder, bool* created) {
    *created = false;
    if (create) {
        if (mkdirat(parent, name.c_str(), kFolderMode) == 0) {
            *created = true;
            fsync(parent); // best effort: the key exists either way
        } else if (errno != EEXIST) {
            return statusFromErrno(errno, true);
        }
    }
    Fd opened(openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW));
    if (!opened.valid())
        return statusFromErrno(errno, create);
    *folder = std::move(opened);
    return ERROR_SUCCESS;
}

// The folder of HKEY_CURRENT_USER's keys for the current environment. Empty
// when no configuration folder can be found.
std::string currentUserFolder() {
    const std::string config = configFolder();
    return config.empty() ? config : config + "/quorvid/registry/current-user";
}

} // namespace

LSTATUS statusFromErrno(int error, bool creating) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ELOOP:
        return creating ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND;
    case EACCES:
    case EPERM:
        return ERROR_ACCESS_DENIED;
    case EROFS:
        return ERROR_WRITE_PROTECT;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return ERROR_DISK_FULL;
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM:
        return ERROR_OUTOFMEMORY;
    default:
        return creating ? ERROR_WRITE_FAULT : ERROR_FILE_NOT_FOUND;
    }
}

Fd::~Fd() {
    if (fd_ >= 0)
        close(fd_);
}

Fd& Fd::operator=(Fd&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0)
            close(fd_);
        fd_ = other.release();
    }
    return *this;
}

std::optional<std::string> valueFileName(std::u16string_view name) {
    auto encoded = encodeName(name);
    if (encoded)
        *encoded += kValueSuffix;
    return encoded;
}

LSTATUS openRootFolder(bool create, Fd* folder) {
    const std::string path = currentUserFolder();
    if (path.empty())
        return create ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND;
    const int makeError = create ? makeFolders(path) : 0;
    Fd opened(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!opened.valid())
        return statusFromErrno(makeError != 0 ? makeError : errno, create);
    *folder = std::move(opened);
    return ERROR_SUCCESS;
}

LSTATUS openKeyFolder(int parent, std::u16string_view path, bool create, Fd* folder,
                      bool* created) {
    std::vector<std::string> names;
    if (const LSTATUS status = splitKeyPath(path, &names); status != ERROR_SUCCESS)
        return status;
    *created = false;
    Fd current(fcntl(parent, F_DUPFD_CLOEXEC, 0));
    if (!current.valid())
        return statusFromErrno(errno, create);
    for (const std::string& name : names) {
        Fd next;
        if (const LSTATUS status = openOneFolder(current.get(), name, create, &next, created);
            status != ERROR_SUCCESS)
            return status;
        current = std::move(next);
    }
    *folder = std::move(current);
    return ERROR_SUCCESS;
}

} // namespace registry
