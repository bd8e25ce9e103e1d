// Resources compiled into the executable: raw bytes (PNG art, embedded by the
// CMake function quorvid_add_resources) and structured resources declared in
// C++ (menus, accelerator tables, dialog templates), found as on Windows.
//
// Types and names are either numbers (MAKEINTRESOURCEW) or text. Text is
// compared without regard to ASCII letter case, and text of the form "#123"
// means the number 123, as on Windows. The program has one module, the
// handle GetModuleHandleW(nullptr) returns; a null module means that one too.
#pragma once

#include "platform/types.h"

#include <string>
#include <vector>

// Resource types, numbers as on Windows (macros, as there, so that static
// registrations may use them before any other initialisation).
#define RT_ICON MAKEINTRESOURCEW(3)
#define RT_MENU MAKEINTRESOURCEW(4)
#define RT_DIALOG MAKEINTRESOURCEW(5)
#define RT_RCDATA MAKEINTRESOURCEW(10)
#define RT_ACCELERATOR MAKEINTRESOURCEW(9)
#define RT_GROUP_ICON MAKEINTRESOURCEW(14)

// The program's module. Only a null name is supported (another module's name
// gives null). Never null for a null name. Any thread.
HMODULE GetModuleHandleW(LPCWSTR moduleName);

// Finds a resource by name and type. Null when the module is not the program's
// or no such resource is registered. The handle stays valid for the life of
// the process. Any thread.
HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type);

// The resource's data block: never null for a found resource, even one of size
// 0. Null for a null or unknown resource handle. Nothing to free. Any thread.
HGLOBAL LoadResource(HMODULE module, HRSRC resource);

// The data of a loaded resource: the block itself (resources are never moved).
// Read only. Null for a null block. Any thread.
LPVOID LockResource(HGLOBAL data);

// The size of the resource in bytes; 0 for a null or unknown handle. Any thread.
DWORD SizeofResource(HMODULE module, HRSRC resource);

// Kept for the Windows shape: loaded resources need no freeing. Returns FALSE.
BOOL FreeResource(HGLOBAL data);

// Registers a block of bytes as a resource. The bytes are not copied and must
// outlive every user (static storage; the generated resource files use this).
// size may be 0, and bytes may then be null. Returns false when a resource of
// the same type and name is already registered (the first one stays), or
// when a text type or name is empty. Any thread, typically static
// initialisation.
bool registerResource(LPCWSTR type, LPCWSTR name, const void* bytes, DWORD size);

// Registers a resource at static initialisation time; a failed registration
// (a duplicate) is reported on standard error.
struct ResourceRegistration {
    ResourceRegistration(LPCWSTR type, LPCWSTR name, const void* bytes, DWORD size);
};

// A control of a dialog template; position and size in dialog units.
struct DialogItemTemplate {
    std::u16string className; // "BUTTON", "STATIC", or a registered class
    std::u16string text;
    WORD id = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0;
    short y = 0;
    short cx = 0;
    short cy = 0;
};

// A dialog template, in dialog units of its font.
struct DialogTemplate {
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0;
    short y = 0;
    short cx = 0;
    short cy = 0;
    std::u16string title;
    std::u16string fontFace; // used when the style has DS_SETFONT
    WORD pointSize = 0;
    WORD weight = 400;
    BYTE italic = 0;
    BYTE charSet = 1;
    std::vector<DialogItemTemplate> items;
};

// Registers a dialog template as an RT_DIALOG resource (the template is
// copied). Same rules as registerResource. Any thread.
bool registerDialogTemplate(LPCWSTR name, DialogTemplate dialog);

// The dialog template registered under name, or null when there is none or
// the RT_DIALOG resource was not registered as a template. Valid for the life
// of the process. Any thread.
const DialogTemplate* findDialogTemplate(HINSTANCE module, LPCWSTR name);
