// A stand-in for the session's screen-saver service: owns
// org.freedesktop.ScreenSaver on the bus it is given and hands out cookies
// for Inhibit, without any screen saver behind it. Each event becomes one
// line on standard output, for the tests to read (hold for Inhibit, release
// for UnInhibit):
//   ready
//   hold pid=<pid> app=<application> path=<object> cookie=<n>
//   release pid=<pid> app=<application> cookie=<n> held|unknown
//   vanished pid=<pid> apps=<applications whose cookies the client still held>
// pid is the calling process, as the bus daemon reported it when the cookie
// was handed out. The service answers at /org/freedesktop/ScreenSaver and at
// /ScreenSaver, where some desktops' services answer too, so that every
// caller shows up.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <systemd/sd-bus.h>

namespace {

struct Hold {
    std::string client; // unique bus name
    std::uint32_t pid;
    std::string application;
};

std::map<std::uint32_t, Hold> holds;
std::uint32_t lastCookie = 0;

std::uint32_t pidOf(sd_bus* bus, const char* client) {
    sd_bus_message* reply = nullptr;
    std::uint32_t pid = 0;
    if (sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                           "org.freedesktop.DBus", "GetConnectionUnixProcessID", nullptr, &reply,
                           "s", client) >= 0)
        sd_bus_message_read(reply, "u", &pid);
    sd_bus_message_unref(reply);
    return pid;
}

int inhibit(sd_bus_message* call, void*, sd_bus_error*) {
    const char* application = nullptr;
    const char* reason = nullptr;
    if (sd_bus_message_read(call, "ss", &application, &reason) < 0)
        return -EINVAL;
    const char* client = sd_bus_message_get_sender(call);
    const std::uint32_t pid = pidOf(sd_bus_message_get_bus(call), client);
    const std::uint32_t cookie = ++lastCookie;
    holds[cookie] = Hold{client, pid, application};
    std::printf("hold pid=%u app=%s path=%s cookie=%u\n", pid, application,
                sd_bus_message_get_path(call), cookie);
    std::fflush(stdout);
    return sd_bus_reply_method_return(call, "u", cookie);
}

int uninhibit(sd_bus_message* call, void*, sd_bus_error*) {
    std::uint32_t cookie = 0;
    if (sd_bus_message_read(call, "u", &cookie) < 0)
        return -EINVAL;
    const char* client = sd_bus_message_get_sender(call);
    const auto hold = holds.find(cookie);
    const bool held = hold != holds.end() && hold->second.client == client;
    // A client that ends right after this call is no longer there to ask.
    const std::uint32_t pid = held ? hold->second.pid : pidOf(sd_bus_message_get_bus(call), client);
    std::printf("release pid=%u app=%s cookie=%u %s\n", pid,
                held ? hold->second.application.c_str() : "?", cookie, held ? "held" : "unknown");
    std::fflush(stdout);
    if (held)
        holds.erase(hold);
    return sd_bus_reply_method_return(call, "");
}

int ownerChanged(sd_bus_message* signal, void*, sd_bus_error*) {
    const char *name = nullptr, *oldOwner = nullptr, *newOwner = nullptr;
    if (sd_bus_message_read(signal, "sss", &name, &oldOwner, &newOwner) < 0 || name[0] != ':' ||
        newOwner[0] != '\0')
        return 0;
    std::string applications;
    std::uint32_t pid = 0;
    for (auto hold = holds.begin(); hold != holds.end();) {
        if (hold->second.client != name) {
            ++hold;
            continue;
        }
        pid = hold->second.pid;
        applications += (applications.empty() ? "" : ",") + hold->second.application;
        hold = holds.erase(hold);
    }
    if (!applications.empty()) {
        std::printf("vanished pid=%u apps=%s\n", pid, applications.c_str());
        std::fflush(stdout);
    }
    return 0;
}

const sd_bus_vtable kVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Inhibit", "ss", "u", &inhibit, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("UnInhibit", "u", "", &uninhibit, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END,
};

} // namespace

int main() {
    sd_bus* bus = nullptr;
    if (sd_bus_open_user(&bus) < 0 ||
        sd_bus_add_object_vtable(bus, nullptr, "/org/freedesktop/ScreenSaver",
                                 "org.freedesktop.ScreenSaver", kVtable, nullptr) < 0 ||
        sd_bus_add_object_vtable(bus, nullptr, "/ScreenSaver", "org.freedesktop.ScreenSaver",
                                 kVtable, nullptr) < 0 ||
        sd_bus_match_signal(bus, nullptr, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                            "org.freedesktop.DBus", "NameOwnerChanged", &ownerChanged,
                            nullptr) < 0 ||
        sd_bus_request_name(bus, "org.freedesktop.ScreenSaver", 0) < 0) {
        std::fprintf(stderr, "screensaver_service: cannot serve on the session bus\n");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) {
        const int handled = sd_bus_process(bus, nullptr);
        if (handled < 0)
            return 0;
        if (handled == 0 && sd_bus_wait(bus, UINT64_MAX) < 0)
            return 0;
    }
}
