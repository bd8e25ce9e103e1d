#include "tests/desktop/BusClient.h"

#include <cstdarg>
#include <cstring>

namespace {

struct Reply {
    sd_bus_message* message = nullptr;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    ~Reply() {
        sd_bus_message_unref(message);
        sd_bus_error_free(&error);
    }
};

// One metadata value as text: strings and object paths as they are, 64-bit
// integers in decimal; empty for other types.
std::string variantText(sd_bus_message* reply) {
    char type = 0;
    const char* contents = nullptr;
    if (sd_bus_message_peek_type(reply, &type, &contents) < 0 ||
        sd_bus_message_enter_container(reply, 'v', contents) < 0)
        return {};
    std::string text;
    if (contents[0] == 's' || contents[0] == 'o') {
        const char* value = nullptr;
        if (sd_bus_message_read_basic(reply, contents[0], &value) >= 0)
            text = value;
    } else if (contents[0] == 'x') {
        std::int64_t value = 0;
        if (sd_bus_message_read_basic(reply, 'x', &value) >= 0)
            text = std::to_string(value);
    } else {
        sd_bus_message_skip(reply, contents);
    }
    sd_bus_message_exit_container(reply);
    return text;
}

} // namespace

BusClient::BusClient(const std::string& address) {
    sd_bus* bus = nullptr;
    if (sd_bus_new(&bus) < 0)
        return;
    if (sd_bus_set_address(bus, address.c_str()) < 0 || sd_bus_set_bus_client(bus, 1) < 0 ||
        sd_bus_start(bus) < 0) {
        sd_bus_unref(bus);
        return;
    }
    bus_ = bus;
}

BusClient::~BusClient() {
    if (bus_ != nullptr)
        sd_bus_flush_close_unref(bus_);
}

std::optional<std::uint32_t> BusClient::ownerPid(const std::string& name) {
    Reply reply;
    std::uint32_t pid = 0;
    if (sd_bus_call_method(bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                           "org.freedesktop.DBus", "GetConnectionUnixProcessID", &reply.error,
                           &reply.message, "s", name.c_str()) < 0 ||
        sd_bus_message_read(reply.message, "u", &pid) < 0)
        return std::nullopt;
    return pid;
}

bool BusClient::getProperty(const char* interface, const char* property, const char* type,
                            sd_bus_message** reply) {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    const int result =
        sd_bus_get_property(bus_, kPlayerName, kPath, interface, property, &error, reply, type);
    sd_bus_error_free(&error);
    return result >= 0;
}

std::optional<std::string> BusClient::getString(const char* interface, const char* property) {
    Reply reply;
    const char* value = nullptr;
    if (!getProperty(interface, property, "s", &reply.message) ||
        sd_bus_message_read(reply.message, "s", &value) < 0)
        return std::nullopt;
    return std::string(value);
}

std::optional<double> BusClient::getDouble(const char* interface, const char* property) {
    Reply reply;
    double value = 0;
    if (!getProperty(interface, property, "d", &reply.message) ||
        sd_bus_message_read(reply.message, "d", &value) < 0)
        return std::nullopt;
    return value;
}

std::optional<std::int64_t> BusClient::getInt64(const char* interface, const char* property) {
    Reply reply;
    std::int64_t value = 0;
    if (!getProperty(interface, property, "x", &reply.message) ||
        sd_bus_message_read(reply.message, "x", &value) < 0)
        return std::nullopt;
    return value;
}

std::optional<bool> BusClient::getBool(const char* interface, const char* property) {
    Reply reply;
    int value = 0;
    if (!getProperty(interface, property, "b", &reply.message) ||
        sd_bus_message_read(reply.message, "b", &value) < 0)
        return std::nullopt;
    return value != 0;
}

std::optional<std::vector<std::string>> BusClient::getStrings(const char* interface,
                                                              const char* property) {
    Reply reply;
    if (!getProperty(interface, property, "as", &reply.message) ||
        sd_bus_message_enter_container(reply.message, 'a', "s") < 0)
        return std::nullopt;
    std::vector<std::string> values;
    const char* value = nullptr;
    while (sd_bus_message_read(reply.message, "s", &value) > 0)
        values.emplace_back(value);
    return values;
}

std::vector<std::pair<std::string, std::string>> BusClient::metadata() {
    Reply reply;
    std::vector<std::pair<std::string, std::string>> entries;
    if (!getProperty(kPlayer, "Metadata", "a{sv}", &reply.message) ||
        sd_bus_message_enter_container(reply.message, 'a', "{sv}") < 0)
        return entries;
    while (sd_bus_message_enter_container(reply.message, 'e', "sv") > 0) {
        const char* key = nullptr;
        sd_bus_message_read(reply.message, "s", &key);
        std::string name = key != nullptr ? key : "";
        entries.emplace_back(name, variantText(reply.message));
        sd_bus_message_exit_container(reply.message);
    }
    return entries;
}

std::string BusClient::call(const char* interface, const char* member, const char* types, ...) {
    Reply reply;
    va_list arguments;
    va_start(arguments, types);
    const int result = sd_bus_call_methodv(bus_, kPlayerName, kPath, interface, member,
                                           &reply.error, &reply.message, types, arguments);
    va_end(arguments);
    if (result >= 0)
        return {};
    return reply.error.name != nullptr ? reply.error.name : "failed";
}

std::string BusClient::setDouble(const char* interface, const char* property, double value) {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    const int result =
        sd_bus_set_property(bus_, kPlayerName, kPath, interface, property, &error, "d", value);
    std::string name = result >= 0 ? "" : (error.name != nullptr ? error.name : "failed");
    sd_bus_error_free(&error);
    return name;
}

void BusClient::watchSeeked() {
    sd_bus_match_signal(bus_, nullptr, nullptr, kPath, kPlayer, "Seeked", &BusClient::onSeeked,
                        this);
}

int BusClient::onSeeked(sd_bus_message* signal, void* self, sd_bus_error*) {
    std::int64_t position = 0;
    if (sd_bus_message_read(signal, "x", &position) >= 0)
        static_cast<BusClient*>(self)->seeked_.push_back(position);
    return 0;
}

std::vector<std::int64_t> BusClient::seeked(std::chrono::milliseconds wait) {
    pumpUntil([] { return false; }, wait);
    return seeked_;
}

sd_bus_message* BusClient::newCall(const char* interface, const char* member) {
    sd_bus_message* call = nullptr;
    if (sd_bus_message_new_method_call(bus_, &call, kPlayerName, kPath, interface, member) < 0)
        return nullptr;
    return call;
}

bool BusClient::sendAsync(sd_bus_message* call) {
    const bool sent =
        call != nullptr &&
        sd_bus_call_async(bus_, nullptr, call, &BusClient::onAnswer, this, 120'000'000) >= 0;
    sd_bus_message_unref(call);
    if (sent)
        ++sent_;
    return sent;
}

int BusClient::onAnswer(sd_bus_message* reply, void* self, sd_bus_error*) {
    Answers& answers = static_cast<BusClient*>(self)->answers_;
    const char* sender = sd_bus_message_get_sender(reply);
    if (sender != nullptr && std::strcmp(sender, "org.freedesktop.DBus") == 0)
        ++answers.fromDaemon;
    else if (sd_bus_message_is_method_error(reply, nullptr))
        ++answers.errors;
    else
        ++answers.returns;
    return 0;
}

BusClient::Answers BusClient::answersWithin(std::chrono::milliseconds limit) {
    pumpUntil([&] { return answers_.returns + answers_.errors + answers_.fromDaemon >= sent_; },
              limit);
    return answers_;
}

template <typename Done>
void BusClient::pumpUntil(Done done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        const auto left = std::chrono::duration_cast<std::chrono::microseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return;
        const int handled = sd_bus_process(bus_, nullptr);
        if (handled < 0)
            return;
        if (handled == 0)
            sd_bus_wait(bus_, static_cast<std::uint64_t>(left.count()));
    }
}
