// A one-shot timer of the message loop that calls a function: it fires from
// GetMessageW and from the nested loops of dialogs and menus alike, after
// the posted messages and input waiting there. User-interface thread only.
#pragma once

#include "platform/types.h"

#include <functional>

class LoopTimer {
public:
    explicit LoopTimer(std::function<void()> onFire);
    ~LoopTimer();
    LoopTimer(const LoopTimer&) = delete;
    LoopTimer& operator=(const LoopTimer&) = delete;

    // Fires once, about milliseconds from now (0: as soon as the loop is
    // idle), replacing a start that has not fired yet.
    void start(UINT milliseconds);
    void stop();
    bool pending() const { return id_ != 0; }

private:
    static void fired(HWND, UINT, UINT_PTR id, DWORD);

    std::function<void()> onFire_;
    UINT_PTR id_ = 0;
};
