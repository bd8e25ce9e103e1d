#include "tests/desktop/DesktopSession.h"

#include "tests/support/Clips.h"

#include <X11/extensions/XTest.h>
#include <X11/extensions/scrnsaver.h>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace desktop {

namespace {

// A session bus that starts nothing on demand: a call to a name nobody owns
// fails at once, as on a desktop without that service. A client may wait
// for as many answers as a desktop's session bus allows.
constexpr const char* kBusConfig = R"(<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=@DIR@</listen>
  <auth>EXTERNAL</auth>
  <limit name="max_replies_per_connection">50000</limit>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

bool containsAll(const std::string& line, const std::vector<std::string>& parts) {
    for (const std::string& part : parts)
        if (line.find(part) == std::string::npos)
            return false;
    return true;
}

// The engine's own messages: "[<object address>] <module> <kind>: <text>".
bool isEngineLine(const std::string& line) {
    const std::size_t close = line.find(']');
    return line.size() > 2 && line[0] == '[' && close != std::string::npos && close > 1 &&
           line.find_first_not_of("0123456789abcdefx", 1) == close;
}

} // namespace

std::vector<std::string> linesOf(const std::string& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

void DesktopSession::SetUp() {
    if (const char* current = std::getenv("DISPLAY"))
        savedDisplay_ = current;
    ChildOptions options;
    options.reportPipe = true;
    options.errorFile = scratch.at("xvfb.log");
    xserver_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24",
                                 "-nolisten", "tcp", "-noreset"},
        options);
    const std::optional<std::string> number = xserver_->readLine(20s);
    ASSERT_TRUE(number.has_value()) << "Xvfb did not start";
    setenv("DISPLAY", (":" + *number).c_str(), 1);
    display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
}

void DesktopSession::TearDown() {
    program.reset();
    service_.reset();
    bus_.reset();
    if (display != nullptr)
        XCloseDisplay(display);
    // Asked to end, the server takes its socket and lock file away with it.
    if (xserver_ != nullptr) {
        xserver_->signal(SIGTERM);
        xserver_->waitForExit(10s);
    }
    xserver_.reset();
    if (savedDisplay_)
        setenv("DISPLAY", savedDisplay_->c_str(), 1);
    else
        unsetenv("DISPLAY");
}

void DesktopSession::startBus() {
    std::string config = kBusConfig;
    config.replace(config.find("@DIR@"), 5, scratch.path());
    const std::string configFile = scratch.at("bus.conf");
    std::ofstream(configFile) << config;
    ChildOptions options;
    options.reportPipe = true;
    options.errorFile = scratch.at("bus.log");
    bus_ = std::make_unique<ChildProcess>(std::vector<std::string>{"dbus-daemon",
                                                                   "--config-file=" + configFile,
                                                                   "--nofork", "--print-address=3"},
                                          options);
    const std::optional<std::string> address = bus_->readLine(20s);
    ASSERT_TRUE(address.has_value()) << "dbus-daemon did not start";
    busAddress = *address;
}

void DesktopSession::stopBus() {
    bus_->signal(SIGTERM);
    EXPECT_TRUE(bus_->waitForExit(10s).has_value());
}

void DesktopSession::startScreenSaverService() {
    ChildOptions options;
    options.environment = {"DBUS_SESSION_BUS_ADDRESS=" + busAddress};
    options.outputFile = serviceLog();
    service_ =
        std::make_unique<ChildProcess>(std::vector<std::string>{SCREENSAVER_SERVICE}, options);
    ASSERT_TRUE(waitForServiceLine({"ready"}, 10s));
}

bool DesktopSession::waitForServiceLine(const std::vector<std::string>& parts,
                                        std::chrono::milliseconds limit) const {
    return pollUntil([&] { return countServiceLines(parts) > 0; }, limit);
}

int DesktopSession::countServiceLines(const std::vector<std::string>& parts) const {
    int count = 0;
    for (const std::string& line : linesOf(serviceLog()))
        if (containsAll(line, parts))
            ++count;
    return count;
}

std::unique_ptr<ProgramProcess>
DesktopSession::launch(const std::vector<std::string>& arguments) const {
    const std::string runtime = scratch.at("runtime");
    mkdir(runtime.c_str(), 0700);
    std::vector<std::string> environment{"XDG_RUNTIME_DIR=" + runtime};
    std::vector<std::string> unset;
    if (busAddress.empty())
        unset.push_back("DBUS_SESSION_BUS_ADDRESS");
    else
        environment.push_back("DBUS_SESSION_BUS_ADDRESS=" + busAddress);
    auto started = std::make_unique<ProgramProcess>(QUORVID_PROGRAM, arguments, environment, unset);
    EXPECT_TRUE(started->started());
    return started;
}

void DesktopSession::startProgram(const std::vector<std::string>& arguments) {
    program = launch(arguments);
    window = program->waitForMainWindow();
    ASSERT_NE(window, kNoWindow) << program->errorOutput();
}

void DesktopSession::startPlaying(const std::string& path, const std::string& fileName) {
    ASSERT_NO_FATAL_FAILURE(startProgram({path}));
    ASSERT_TRUE(pollUntil([&] { return program->title(window) == playingTitle(fileName); }, 20s))
        << program->title(window) << "\n"
        << program->errorOutput();
}

// The pointer leaves the window first: over the video, the engine's own
// window inside it would be the one to get the key.
void DesktopSession::typeKey(unsigned long keysym) {
    XTestFakeMotionEvent(display, DefaultScreen(display), 0, 0, CurrentTime);
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    ASSERT_TRUE(pollUntil(
        [&] {
            Window focused = 0;
            int revert = 0;
            XGetInputFocus(display, &focused, &revert);
            return focused == window;
        },
        10s));
    const KeyCode code = XKeysymToKeycode(display, keysym);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XSync(display, False);
}

void DesktopSession::setSaverTimeout(int seconds) {
    XSetScreenSaver(display, seconds, 0, PreferBlanking, AllowExposures);
    XSync(display, False);
}

bool DesktopSession::saverOn() const {
    XScreenSaverInfo* info = XScreenSaverAllocInfo();
    const bool on = info != nullptr &&
                    XScreenSaverQueryInfo(display, DefaultRootWindow(display), info) != 0 &&
                    info->state == ScreenSaverOn;
    XFree(info);
    return on;
}

bool DesktopSession::saverStaysOff(std::chrono::milliseconds span) const {
    const auto end = std::chrono::steady_clock::now() + span;
    bool cameOn = false;
    pollUntil(
        [&] {
            cameOn = saverOn();
            return cameOn || std::chrono::steady_clock::now() > end;
        },
        span + 1s);
    return !cameOn;
}

void DesktopSession::resetSaver() {
    XForceScreenSaver(display, ScreenSaverReset);
    XSync(display, False);
}

std::string DesktopSession::playerctl(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{"playerctl", "--player=quorvid"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    ChildOptions options;
    options.environment = {"DBUS_SESSION_BUS_ADDRESS=" + busAddress};
    options.outputFile = scratch.at("playerctl.out");
    options.errorFile = scratch.at("playerctl.err");
    ChildProcess client(argv, options);
    const std::optional<int> code = client.waitForExit(20s);
    std::string output;
    for (const std::string& line : linesOf(scratch.at("playerctl.out")))
        output += (output.empty() ? "" : "\n") + line;
    if (code != std::optional<int>(0))
        ADD_FAILURE() << "playerctl " << arguments.front() << ": "
                      << (code ? std::to_string(*code) : "still running") << " "
                      << linesOf(scratch.at("playerctl.err")).size();
    return output;
}

std::unique_ptr<ChildProcess>
DesktopSession::startPlayerctl(const std::vector<std::string>& arguments,
                               const std::string& outputFile) const {
    std::vector<std::string> argv{"playerctl", "--player=quorvid"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    ChildOptions options;
    options.environment = {"DBUS_SESSION_BUS_ADDRESS=" + busAddress};
    options.outputFile = outputFile;
    return std::make_unique<ChildProcess>(argv, options);
}

double DesktopSession::programCpuSeconds() const {
    std::ifstream stat("/proc/" + std::to_string(program->pid()) + "/stat");
    std::string content;
    std::getline(stat, content);
    // The fields after the command's closing parenthesis; user and system
    // time are the 12th and 13th of them.
    std::istringstream fields(content.substr(content.rfind(')') + 2));
    std::string field;
    long ticks = 0;
    for (int index = 1; index <= 13 && fields >> field; ++index)
        if (index >= 12)
            ticks += std::stol(field);
    return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

std::vector<std::string> DesktopSession::programDesktopErrors() const {
    std::vector<std::string> found;
    std::istringstream output(program->errorOutput());
    for (std::string line; std::getline(output, line);) {
        if (isEngineLine(line))
            continue;
        std::string lower = line;
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (const char* word : {"bus", "screensaver", "screen saver", "mpris", "inhibit"})
            if (lower.find(word) != std::string::npos) {
                found.push_back(line);
                break;
            }
    }
    return found;
}

std::string DesktopSession::clipAlone(const std::string& clip, const std::string& name) const {
    const std::string folder = scratch.at(name + ".folder");
    std::filesystem::create_directory(folder);
    const std::string path = folder + "/" + name;
    std::filesystem::copy_file(clips::path(clip), path);
    return path;
}

std::string DesktopSession::soundOnlyClip(const std::string& name, int seconds) const {
    const std::string folder = scratch.at(name + ".folder");
    std::filesystem::create_directory(folder);
    const std::string path = folder + "/" + name;
    ChildProcess ffmpeg({"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                         "sine=frequency=440:sample_rate=44100:duration=" + std::to_string(seconds),
                         "-c:a", "libmp3lame", "-b:a", "64k", "-f", "avi", path});
    EXPECT_EQ(ffmpeg.waitForExit(60s), std::optional<int>(0));
    return path;
}

} // namespace desktop
