#include "desktop/MprisService.h"

#include "desktop/ProgramActions.h"
#include "res/ResourceIds.h"

#include <cstring>
#include <unistd.h>

namespace {

constexpr const char* kLimitsExceeded = "org.freedesktop.DBus.Error.LimitsExceeded";
constexpr std::uint64_t kConst = SD_BUS_VTABLE_PROPERTY_CONST;
constexpr std::uint64_t kAnyone = SD_BUS_VTABLE_UNPRIVILEGED;
// RequestName's answers.
constexpr std::uint32_t kPrimaryOwner = 1;
constexpr std::uint32_t kAlreadyOwner = 4;

} // namespace

// clang-format off
const sd_bus_vtable MprisService::kVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Raise", "", "", &MprisService::raise, kAnyone),
    SD_BUS_METHOD("Quit", "", "", &MprisService::quit, kAnyone),
    SD_BUS_PROPERTY("CanQuit", "b", &MprisService::getFlag, 0, kConst),
    SD_BUS_PROPERTY("CanRaise", "b", &MprisService::getFlag, 0, kConst),
    SD_BUS_PROPERTY("HasTrackList", "b", &MprisService::getFlag, 0, kConst),
    SD_BUS_PROPERTY("Identity", "s", &MprisService::getText, 0, kConst),
    SD_BUS_PROPERTY("DesktopEntry", "s", &MprisService::getText, 0, kConst),
    SD_BUS_PROPERTY("SupportedUriSchemes", "as", &MprisService::getList, 0, kConst),
    SD_BUS_PROPERTY("SupportedMimeTypes", "as", &MprisService::getList, 0, kConst),
    SD_BUS_VTABLE_END,
};
// clang-format on

MprisService::MprisService(SessionBus& bus, RemoteCommands& commands)
    : bus_(bus), commands_(commands), player_(bus, commands) {}

bool MprisService::publish() {
    if (!bus_.isOpen() ||
        sd_bus_add_object_vtable(bus_.get(), nullptr, kObjectPath, kInterface, kVtable, this) < 0 ||
        !player_.publish(kObjectPath))
        return false;
    requestName(kName);
    return true;
}

void MprisService::requestName(const std::string& name) {
    sd_bus_request_name_async(bus_.get(), nullptr, name.c_str(), 0, &MprisService::nameReplied,
                              this);
}

// The first instance keeps the plain name; another one takes a name of its
// own, as MPRIS asks of players that run more than once.
int MprisService::nameReplied(sd_bus_message* reply, void* self, sd_bus_error*) {
    auto* service = static_cast<MprisService*>(self);
    std::uint32_t answer = 0;
    const bool owned = !sd_bus_message_is_method_error(reply, nullptr) &&
                       sd_bus_message_read(reply, "u", &answer) >= 0 &&
                       (answer == kPrimaryOwner || answer == kAlreadyOwner);
    if (!owned && !service->triedInstanceName_) {
        service->triedInstanceName_ = true;
        service->requestName(std::string(kName) + ".instance" + std::to_string(getpid()));
    }
    return 0;
}

int MprisService::queue(sd_bus_message* call, sd_bus_error* error, std::function<void()> command,
                        bool evenWhenModal) {
    if (!commands_.add(std::move(command), evenWhenModal))
        return sd_bus_error_set(error, kLimitsExceeded, "Too many remote commands are waiting");
    return sd_bus_reply_method_return(call, "");
}

int MprisService::raise(sd_bus_message* call, void* self, sd_bus_error* error) {
    return static_cast<MprisService*>(self)->queue(
        call, error, [] { raiseMainWindow(); }, true);
}

// The close sequence of the Exit command, advertising library included.
int MprisService::quit(sd_bus_message* call, void* self, sd_bus_error* error) {
    return static_cast<MprisService*>(self)->queue(
        call, error, [] { sendProgramCommand(resid::kExit); }, false);
}

int MprisService::getText(sd_bus*, const char*, const char*, const char* property,
                          sd_bus_message* reply, void*, sd_bus_error*) {
    return sd_bus_message_append(reply, "s",
                                 std::strcmp(property, "Identity") == 0 ? "Quorvid" : "quorvid");
}

int MprisService::getList(sd_bus*, const char*, const char*, const char* property,
                          sd_bus_message* reply, void*, sd_bus_error*) {
    return sd_bus_message_append(
        reply, "as", 1,
        std::strcmp(property, "SupportedUriSchemes") == 0 ? "file" : "video/x-divx");
}

int MprisService::getFlag(sd_bus*, const char*, const char*, const char* property,
                          sd_bus_message* reply, void*, sd_bus_error*) {
    return sd_bus_message_append(reply, "b", std::strcmp(property, "HasTrackList") != 0 ? 1 : 0);
}
