#include "desktop/MprisMetadata.h"

#include "platform/text.h"

namespace {

bool isUnreserved(unsigned char byte) {
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
           (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' || byte == '~';
}

int appendEntry(sd_bus_message* message, const char* key, const char* type, const void* value) {
    int result = sd_bus_message_open_container(message, 'e', "sv");
    if (result >= 0)
        result = sd_bus_message_append_basic(message, 's', key);
    if (result >= 0)
        result = sd_bus_message_open_container(message, 'v', type);
    if (result >= 0)
        result = sd_bus_message_append_basic(message, type[0], value);
    if (result >= 0)
        result = sd_bus_message_close_container(message);
    if (result >= 0)
        result = sd_bus_message_close_container(message);
    return result;
}

} // namespace

std::string fileUriFor(const std::u16string& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (const char c : toUtf8(path)) {
        const auto byte = static_cast<unsigned char>(c);
        if (isUnreserved(byte) || byte == '/') {
            uri += c;
            continue;
        }
        uri += '%';
        uri += kHex[byte >> 4];
        uri += kHex[byte & 0xF];
    }
    return uri;
}

void MprisMetadata::follow(const PlaybackSnapshot& snapshot) {
    if (snapshot.path == path_)
        return;
    path_ = snapshot.path;
    trackId_ = path_.empty() ? std::string(kNoTrack)
                             : "/org/quorvid/Quorvid/track/" + std::to_string(++serial_);
}

int MprisMetadata::append(sd_bus_message* message, const PlaybackSnapshot& snapshot,
                          const std::u16string& fileName) const {
    int result = sd_bus_message_open_container(message, 'a', "{sv}");
    if (result >= 0)
        result = appendEntry(message, "mpris:trackid", "o", trackId_.c_str());
    if (result >= 0 && !path_.empty()) {
        // D-Bus strings are valid UTF-8; the URI keeps the name's bytes.
        const std::string title = toValidUtf8(fileName);
        const std::string url = fileUriFor(path_);
        result = appendEntry(message, "xesam:title", "s", title.c_str());
        if (result >= 0)
            result = appendEntry(message, "xesam:url", "s", url.c_str());
    }
    const std::int64_t lengthUs = snapshot.lengthMs * 1000;
    if (result >= 0 && !path_.empty() && snapshot.lengthMs > 0)
        result = appendEntry(message, "mpris:length", "x", &lengthUs);
    if (result >= 0)
        result = sd_bus_message_close_container(message);
    return result;
}
