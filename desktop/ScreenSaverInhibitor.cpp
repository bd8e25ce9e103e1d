#include "desktop/ScreenSaverInhibitor.h"

#include "platform/screensaver.h"

#include <cstring>

namespace {

constexpr const char* kService = "org.freedesktop.ScreenSaver";
constexpr const char* kPath = "/org/freedesktop/ScreenSaver";
constexpr std::uint64_t kReplyTimeoutUs = 5'000'000;
constexpr const char* kOwnerMatch =
    "type='signal',sender='org.freedesktop.DBus',path='/org/freedesktop/DBus',"
    "interface='org.freedesktop.DBus',member='NameOwnerChanged',"
    "arg0='org.freedesktop.ScreenSaver'";

// A call to the service that never starts one: a service that is not
// running is no service, and the X server takes over at once.
sd_bus_message* newServiceCall(sd_bus* bus, const char* member) {
    sd_bus_message* call = nullptr;
    if (sd_bus_message_new_method_call(bus, &call, kService, kPath, kService, member) < 0)
        return nullptr;
    if (sd_bus_message_set_auto_start(call, 0) < 0)
        call = sd_bus_message_unref(call);
    return call;
}

// A failed match leaves the service's vanishing unnoticed, nothing worse.
int matchInstalled(sd_bus_message*, void*, sd_bus_error*) {
    return 0;
}

} // namespace

ScreenSaverInhibitor::ScreenSaverInhibitor(SessionBus& bus) : bus_(bus) {}

ScreenSaverInhibitor::~ScreenSaverInhibitor() {
    setWanted(false);
}

void ScreenSaverInhibitor::watchService() {
    if (bus_.isOpen())
        sd_bus_add_match_async(bus_.get(), nullptr, kOwnerMatch,
                               &ScreenSaverInhibitor::ownerChanged, &matchInstalled, this);
}

void ScreenSaverInhibitor::setWanted(bool wanted) {
    if (wanted == wanted_)
        return;
    wanted_ = wanted;
    if (wanted && hold_ == Hold::None) {
        if (bus_.isOpen())
            askService();
        else
            holdWithServer();
    } else if (!wanted && hold_ == Hold::Service) {
        releaseService();
    } else if (!wanted && hold_ == Hold::Server) {
        suspendScreenSaver(false);
        hold_ = Hold::None;
    }
    // While asking, the reply decides: it is given back at once if no
    // longer wanted.
}

void ScreenSaverInhibitor::busLost() {
    if (hold_ != Hold::Asking && hold_ != Hold::Service)
        return;
    hold_ = Hold::None;
    cookie_ = 0;
    if (wanted_)
        holdWithServer();
}

void ScreenSaverInhibitor::askService() {
    sd_bus_message* call = newServiceCall(bus_.get(), "Inhibit");
    const bool sent =
        call != nullptr && sd_bus_message_append(call, "ss", kApplicationName, kReason) >= 0 &&
        sd_bus_call_async(bus_.get(), nullptr, call, &ScreenSaverInhibitor::inhibitReplied, this,
                          kReplyTimeoutUs) >= 0;
    sd_bus_message_unref(call);
    if (!sent) {
        holdWithServer();
        return;
    }
    hold_ = Hold::Asking;
    bus_.rearm();
}

void ScreenSaverInhibitor::releaseService() {
    sd_bus_message* call = bus_.isOpen() ? newServiceCall(bus_.get(), "UnInhibit") : nullptr;
    if (call != nullptr && sd_bus_message_append(call, "u", cookie_) >= 0)
        sd_bus_send(bus_.get(), call, nullptr);
    sd_bus_message_unref(call);
    hold_ = Hold::None;
    cookie_ = 0;
    bus_.rearm();
}

void ScreenSaverInhibitor::holdWithServer() {
    suspendScreenSaver(true);
    hold_ = Hold::Server;
}

int ScreenSaverInhibitor::inhibitReplied(sd_bus_message* reply, void* context, sd_bus_error*) {
    static_cast<ScreenSaverInhibitor*>(context)->onInhibitReply(reply);
    return 0;
}

void ScreenSaverInhibitor::onInhibitReply(sd_bus_message* reply) {
    if (hold_ != Hold::Asking)
        return;
    std::uint32_t cookie = 0;
    if (sd_bus_message_is_method_error(reply, nullptr) ||
        sd_bus_message_read(reply, "u", &cookie) < 0) {
        hold_ = Hold::None;
        if (wanted_)
            holdWithServer();
        return;
    }
    cookie_ = cookie;
    hold_ = Hold::Service;
    if (!wanted_)
        releaseService();
}

int ScreenSaverInhibitor::ownerChanged(sd_bus_message* signal, void* context, sd_bus_error*) {
    const char* name = nullptr;
    const char* oldOwner = nullptr;
    const char* newOwner = nullptr;
    if (sd_bus_message_read(signal, "sss", &name, &oldOwner, &newOwner) >= 0 &&
        std::strcmp(name, kService) == 0 && newOwner[0] == '\0')
        static_cast<ScreenSaverInhibitor*>(context)->onServiceGone();
    return 0;
}

void ScreenSaverInhibitor::onServiceGone() {
    if (hold_ != Hold::Service)
        return;
    hold_ = Hold::None;
    cookie_ = 0;
    if (wanted_)
        holdWithServer();
}
