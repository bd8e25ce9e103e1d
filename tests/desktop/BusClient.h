// The tests' own client on the private session bus (sd-bus): property reads,
// method calls with their error names, name owners, signals, and bursts of
// calls sent without waiting. Every wait has a deadline.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <systemd/sd-bus.h>
#include <vector>

class BusClient {
public:
    static constexpr const char* kPlayerName = "org.mpris.MediaPlayer2.quorvid";
    static constexpr const char* kPath = "/org/mpris/MediaPlayer2";
    static constexpr const char* kRoot = "org.mpris.MediaPlayer2";
    static constexpr const char* kPlayer = "org.mpris.MediaPlayer2.Player";

    explicit BusClient(const std::string& address);
    ~BusClient();
    BusClient(const BusClient&) = delete;
    BusClient& operator=(const BusClient&) = delete;

    bool connected() const { return bus_ != nullptr; }
    sd_bus* bus() const { return bus_; }

    // The process owning a bus name; nothing while nobody owns it.
    std::optional<std::uint32_t> ownerPid(const std::string& name);
    // Property reads from the player's object under kPlayerName; nothing
    // when the call fails.
    std::optional<std::string> getString(const char* interface, const char* property);
    std::optional<double> getDouble(const char* interface, const char* property);
    std::optional<std::int64_t> getInt64(const char* interface, const char* property);
    std::optional<bool> getBool(const char* interface, const char* property);
    std::optional<std::vector<std::string>> getStrings(const char* interface, const char* property);
    // The metadata entries whose values are strings, object paths or 64-bit
    // integers, as text.
    std::vector<std::pair<std::string, std::string>> metadata();

    // Calls a method of the player's object with arguments in sd-bus's
    // notation; the error name, or empty on success.
    std::string call(const char* interface, const char* member, const char* types = "", ...);
    std::string setDouble(const char* interface, const char* property, double value);

    // Starts collecting the player's Seeked signals; seeked() reads those
    // that arrived within the wait.
    void watchSeeked();
    std::vector<std::int64_t> seeked(std::chrono::milliseconds wait);

    // A call to the player's object, for sendAsync once its arguments are
    // appended; null when it cannot be made.
    sd_bus_message* newCall(const char* interface, const char* member);
    // Sends the call without waiting for its answer, and frees it.
    bool sendAsync(sd_bus_message* call);
    // Waits until every call sent so far is answered or the time is up; the
    // number answered by the player itself (not by the bus daemon), as
    // returns and as errors.
    struct Answers {
        int returns = 0;
        int errors = 0;
        int fromDaemon = 0;
    };
    Answers answersWithin(std::chrono::milliseconds limit);

private:
    bool getProperty(const char* interface, const char* property, const char* type,
                     sd_bus_message** reply);
    template <typename Done>
    void pumpUntil(Done done, std::chrono::milliseconds limit);
    static int onSeeked(sd_bus_message* signal, void* self, sd_bus_error*);
    static int onAnswer(sd_bus_message* reply, void* self, sd_bus_error*);

    sd_bus* bus_ = nullptr;
    std::vector<std::int64_t> seeked_;
    int sent_ = 0;
    Answers answers_;
};
