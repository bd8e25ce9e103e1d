// Internal to platform/: resources whose data is a C++ object (menus,
// accelerator tables, dialog templates) rather than bytes.
#pragma once

#include "platform/types.h"

#include <memory>

enum class ResourceKind { Bytes, Menu, Accelerators, Dialog };

// Registers an object as a resource of the given kind. LockResource then gives
// the object's address and SizeofResource the given size. The table keeps the
// object alive for the life of the process. Same rules as registerResource.
bool registerObjectResource(LPCWSTR type, LPCWSTR name, std::shared_ptr<const void> object,
                            DWORD size, ResourceKind kind);

// The object of a resource registered with that kind, or null when the
// resource is missing or holds another kind of data.
const void* findObjectResource(HMODULE module, LPCWSTR type, LPCWSTR name, ResourceKind kind);
