// Instances of the built program sharing one settings folder, as the starts
// of one user do: a running instance with a clip, later starts handing it
// their files. The test process reads and writes the same instance key
// through the registry, and watches the instances' windows from its own X
// connection.
#pragma once

#include <gtest/gtest.h>
// Only after gtest: the None and Bool macros of X11 would break its headers.
#include "platform/registry.h"
#include "system/InstanceHandOff.h"
#include "tests/app/ProgramProcess.h"
#include "tests/support/Clips.h"
#include "tests/support/RootListener.h"

#include <X11/Xlib.h>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace handoff {

using namespace std::chrono_literals;

inline std::string playingTitle(const std::string& fileName) {
    return "Quorvid - " + fileName;
}

// The top-level window (child of the root) that holds window: the window
// itself, or a manager's frame around it.
Window topLevelOf(Display* display, Window window);
// Whether a's top-level window is stacked above b's.
bool stackedAbove(Display* display, Window a, Window b);
// Whether the keyboard focus is window or one of its descendants.
bool focusWithin(Display* display, Window window);
// The window a manager reports active; 0 without one.
Window activeWindow(Display* display);
bool windowManagerRuns(Display* display);
// WM_STATE's state: 1 normal, 3 iconic; -1 when absent.
long wmState(Display* display, Window window);

class HandOffTest : public testing::Test {
protected:
    // The test's own registry calls use the instances' settings folder.
    void SetUp() override;
    void TearDown() override;

    // A start of the program with arguments and the shared settings.
    // environment's "NAME=value" entries are set too.
    std::unique_ptr<ProgramProcess> start(const std::vector<std::string>& arguments,
                                          const std::vector<std::string>& environment = {}) const;
    // Starts the instance the others hand their files to, playing clip, and
    // waits until it has published its window.
    void startRunning(const std::string& clip = clips::kTenSeconds);
    // A start with path that must hand it over: exits 0 and the running
    // instance's title then names fileName.
    void expectHandedOver(const std::string& path, const std::string& fileName);
    // A start with path that must run on its own: its window plays fileName
    // and becomes the published one. The time from its start to playing.
    std::chrono::milliseconds expectRunsOnItsOwn(const std::string& path,
                                                 const std::string& fileName);

    // "MainFrame_Handle" as stored; nothing when absent or not a DWORD.
    std::optional<DWORD> publishedHandle() const;
    // Writes a value of the instance key as given.
    void writeValue(LPCWSTR name, DWORD type, const void* data, DWORD size) const;
    // The instance key's folder in the store.
    std::string keyFolder() const;

    // A window of another client covering the running instance, given the
    // focus.
    Window coverRunning();

    ScratchFolder settings;
    ScratchFolder files;
    std::unique_ptr<ProgramProcess> running;
    Window runningWindow = kNoWindow;
    std::unique_ptr<ProgramProcess> later;
    Display* display = nullptr;

private:
    std::optional<std::string> savedConfigHome_;
};

} // namespace handoff
