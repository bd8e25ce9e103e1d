// Whose a top-level window is: the program's name and class, the host and
// process it runs as, and the protocols it answers.
#include "platform/text.h"
#include "platform/window_state.h"
#include "platform/window_state/WindowState.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

constexpr std::size_t kMaxNameLength = 255;

struct ClientIdentity {
    bool ready = false;
    std::string name;      // WM_CLASS's res_name, Latin-1
    std::string className; // WM_CLASS's res_class, Latin-1
    std::string host;      // empty when the system does not say
};

ClientIdentity identity;

// WM_CLASS is a STRING property: Latin-1 without control characters.
bool nameCharacter(char16_t c) {
    return c >= 0x20 && c <= 0xFF && !(c >= 0x7F && c < 0xA0);
}

// The name in Latin-1; empty when it is empty, too long, or has a control
// character or one Latin-1 lacks.
std::string latin1Name(std::u16string_view text) {
    std::string name;
    if (text.size() > kMaxNameLength)
        return name;
    for (char16_t c : text) {
        if (!nameCharacter(c))
            return {};
        name.push_back(static_cast<char>(c));
    }
    return name;
}

// The executable's file name; a character WM_CLASS cannot carry becomes '_'.
// A program started from a file that has since been replaced still has its
// name.
std::string fileName() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    std::string_view name = length > 0 ? std::string_view(path, static_cast<std::size_t>(length))
                                       : std::string_view(program_invocation_short_name);
    constexpr std::string_view kDeleted = " (deleted)";
    if (name.ends_with(kDeleted))
        name.remove_suffix(kDeleted.size());
    name.remove_prefix(name.rfind('/') + 1); // npos + 1 is 0
    std::string latin1;
    for (char16_t c : fromUtf8(name.substr(0, kMaxNameLength)))
        latin1.push_back(nameCharacter(c) ? static_cast<char>(c) : '_');
    return latin1.empty() ? std::string("program") : latin1;
}

// The class is the name with its first letter in upper case (Latin-1
// letters too; ÿ has no upper case there).
std::string capitalised(std::string name) {
    const auto first = static_cast<unsigned char>(name.empty() ? 0 : name[0]);
    if ((first >= 'a' && first <= 'z') || (first >= 0xE0 && first <= 0xFE && first != 0xF7))
        name[0] = static_cast<char>(first - 0x20);
    return name;
}

std::string hostName() {
    char host[HOST_NAME_MAX + 1] = {};
    if (gethostname(host, sizeof host - 1) != 0)
        return {};
    return host;
}

ClientIdentity resolveIdentity(std::u16string_view name, std::u16string_view className) {
    ClientIdentity resolved;
    resolved.ready = true;
    std::string base = latin1Name(name);
    if (base.empty())
        base = fileName();
    resolved.className = latin1Name(className);
    if (resolved.className.empty())
        resolved.className = capitalised(base);
    const char* resource = std::getenv("RESOURCE_NAME");
    resolved.name = resource != nullptr ? latin1Name(fromUtf8(resource)) : std::string();
    if (resolved.name.empty())
        resolved.name = base;
    resolved.host = hostName();
    return resolved;
}

const ClientIdentity& currentIdentity() {
    if (!identity.ready)
        identity = resolveIdentity({}, {});
    return identity;
}

bool printableAscii(std::string_view text) {
    for (unsigned char c : text)
        if (c < 0x20 || c >= 0x7F)
            return false;
    return true;
}

// Host names are ASCII as a rule and go as STRING; another goes as whatever
// the locale converts it to.
void setClientMachine(Display* display, Window window, std::string host) {
    if (host.empty())
        return;
    char* list[] = {host.data()};
    XTextProperty property{};
    const bool converted =
        printableAscii(host)
            ? XStringListToTextProperty(list, 1, &property) != 0
            : Xutf8TextListToTextProperty(display, list, 1, XStdICCTextStyle, &property) >= Success;
    if (!converted)
        return;
    XSetWMClientMachine(display, window, &property);
    XFree(property.value);
}

} // namespace

void setApplicationIdentity(std::u16string_view name, std::u16string_view className) {
    identity = resolveIdentity(name, className);
}

// A manager pings to learn whether the program still takes messages; the
// event translator answers. _NET_WM_PID needs WM_CLIENT_MACHINE beside it to
// mean anything.
void wstate::describeClient(Display* display, Window window) {
    Atom protocols[] = {atom("WM_DELETE_WINDOW"), atom("_NET_WM_PING")};
    XSetWMProtocols(display, window, protocols, 2);
    ClientIdentity client = currentIdentity();
    XClassHint hint{client.name.data(), client.className.data()};
    XSetClassHint(display, window, &hint);
    setClientMachine(display, window, client.host);
    const long pid = static_cast<long>(getpid());
    XChangeProperty(display, window, atom("_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
}
