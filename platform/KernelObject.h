// The base of every object behind a HANDLE, so that CloseHandle can free any of
// them and a handle of the wrong kind is recognised instead of misused.
#pragma once

#include "platform/types.h"

class KernelObject {
public:
    virtual ~KernelObject() = default;

    // The object behind a handle when it is of type T, else null.
    template <typename T>
    static T* from(HANDLE handle) {
        if (handle == nullptr || handle == INVALID_HANDLE_VALUE)
            return nullptr;
        return dynamic_cast<T*>(static_cast<KernelObject*>(handle));
    }

    HANDLE handle() { return static_cast<KernelObject*>(this); }
};
