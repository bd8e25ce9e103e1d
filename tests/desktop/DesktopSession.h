// A desktop of the tests' own for the built program: a private X server
// (Xvfb), so that the screen-saver timeout a test sets and the input it sends
// reach no other test, and on request a private session bus (dbus-daemon,
// with nothing it could start on demand) and a stand-in screen-saver service
// on it. All of them end with the fixture.
#pragma once

#include <gtest/gtest.h>
// Only after gtest: the None and Bool macros of X11 would break its headers.
#include "tests/app/ProgramProcess.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ScratchFolder.h"

#include <X11/Xlib.h>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace desktop {

using namespace std::chrono_literals;

inline std::string playingTitle(const std::string& fileName) {
    return "Quorvid - " + fileName;
}

// The lines of a text file as it is now.
std::vector<std::string> linesOf(const std::string& file);

class DesktopSession : public testing::Test {
protected:
    // Starts the X server and points DISPLAY at it.
    void SetUp() override;
    void TearDown() override;

    // Starts the bus daemon; its address is busAddress afterwards.
    void startBus();
    // Ends the bus daemon, as a session bus that goes away.
    void stopBus();
    // Starts the stand-in screen-saver service on the bus and waits until it
    // owns its name; its lines go to serviceLog().
    void startScreenSaverService();
    std::string serviceLog() const { return scratch.at("service.log"); }
    // Waits for a line of the service's log that contains every part.
    bool waitForServiceLine(const std::vector<std::string>& parts,
                            std::chrono::milliseconds limit = 20s) const;
    // How many lines of the service's log contain every part.
    int countServiceLines(const std::vector<std::string>& parts) const;

    // Runs the playerctl client on the bus, for the player "quorvid", and
    // returns what it printed; a failure when it fails.
    std::string playerctl(const std::vector<std::string>& arguments);
    // Starts it without waiting (--follow), printing into outputFile.
    std::unique_ptr<ChildProcess> startPlayerctl(const std::vector<std::string>& arguments,
                                                 const std::string& outputFile) const;

    // Starts the program with arguments on this desktop: on the bus when one
    // runs, else with no session bus to be found at all.
    std::unique_ptr<ProgramProcess> launch(const std::vector<std::string>& arguments) const;
    // Starts it as program and waits for its main window.
    void startProgram(const std::vector<std::string>& arguments);
    // Starts it with a clip and waits until its title shows it playing.
    void startPlaying(const std::string& path, const std::string& fileName);
    // The program's main window takes the focus and gets a key press.
    void typeKey(unsigned long keysym);

    // The X screen saver: a timeout in seconds, and whether it shows now.
    void setSaverTimeout(int seconds);
    bool saverOn() const;
    // As input from the user does: the saver goes off and its timeout
    // starts again.
    void resetSaver();
    // Whether the saver stays off for the whole span.
    bool saverStaysOff(std::chrono::milliseconds span) const;

    // The CPU time the program has used so far, in seconds.
    double programCpuSeconds() const;
    // The lines the program wrote on standard error about the session bus,
    // the screen saver or the remote control, leaving out the engine's own
    // messages (its screen-saver module speaks for itself).
    std::vector<std::string> programDesktopErrors() const;

    // Copies a generated clip into the scratch folder under a new name, so
    // that it plays alone in its folder; its path.
    std::string clipAlone(const std::string& clip, const std::string& name) const;
    // An MP3-only clip of the given length made with ffmpeg; its path.
    std::string soundOnlyClip(const std::string& name, int seconds) const;

    ScratchFolder scratch;
    Display* display = nullptr;
    std::string busAddress;
    std::unique_ptr<ProgramProcess> program;
    Window window = kNoWindow;

private:
    std::unique_ptr<ChildProcess> xserver_;
    std::unique_ptr<ChildProcess> bus_;
    std::unique_ptr<ChildProcess> service_;
    std::optional<std::string> savedDisplay_;
};

} // namespace desktop
