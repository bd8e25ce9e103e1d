/*
 * Holds two process-wide tables: window classes keyed by their case-folded name, and window
 * records keyed by handle, each owning its entry. Built-in classes are registered lazily on the
 * first class lookup. A class that is replaced or unregistered moves to a retired list instead of
 * being freed, so a record's class pointer stays valid. allWindows walks the records from each
 * top-level window down through its children.
 */
#include "platform/core/WindowTable.h"

#include "platform/input.h"

#include <algorithm>
#include <map>
#include <memory>

namespace {

// Only ASCII a–z are folded, so "Button" and "BUTTON" share a key but non-ASCII letters are
// compared as they are.
char16_t foldCase(char16_t c) {
    return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

// Expects a real string; callers reject null and integer-resource names before calling this.
std::u16string classKey(LPCWSTR name) {
    std::u16string key;
    for (const char16_t* p = name; *p != 0; ++p)
        key.push_back(foldCase(*p));
    return key;
}

// Classes live until the process ends: windows keep pointers to them, and an
// unregistered class stays valid for the windows still made from it.
std::map<std::u16string, std::unique_ptr<WindowClass>>& classes() {
    static std::map<std::u16string, std::unique_ptr<WindowClass>> table;
    return table;
}

std::vector<std::unique_ptr<WindowClass>>& retiredClasses() {
    static std::vector<std::unique_ptr<WindowClass>> retired;
    return retired;
}

// Owns every record; removing an entry destroys the record and the area states it holds.
std::map<HWND, std::unique_ptr<WindowRecord>>& records() {
    static std::map<HWND, std::unique_ptr<WindowRecord>> table;
    return table;
}

// Each successful RegisterClassExW returns the next value. Lookups use names only, never these
// values.
WORD nextAtom = 0xC000;

void ensureBuiltInClasses() {
    static bool done = false;
    if (done)
        return;
    // done is set before registerControlClasses runs, so its own calls into the class table cannot
    // start the registration again.
    done = true;
    registerControlClasses();
}

WindowClass* storeClass(const WNDCLASSEXW& info, bool builtIn) {
    auto entry = std::make_unique<WindowClass>();
    // The name is copied into the entry and lpszClassName is pointed at that copy, so the caller's
    // string need not outlive the call. The menu name is dropped and cbSize is normalised.
    entry->name = info.lpszClassName;
    entry->info = info;
    entry->info.cbSize = sizeof(WNDCLASSEXW);
    entry->info.lpszClassName = entry->name.c_str();
    entry->info.lpszMenuName = nullptr;
    entry->builtIn = builtIn;
    auto& slot = classes()[classKey(info.lpszClassName)];
    // A class with the same key is retired, not freed, because windows may still point at it.
    if (slot)
        retiredClasses().push_back(std::move(slot));
    slot = std::move(entry);
    return slot.get();
}

} // namespace

WNDCLASSEXW builtInClassRecord(LPCWSTR name, WNDPROC procedure, UINT style) {
    WNDCLASSEXW info{};
    info.cbSize = sizeof info;
    info.style = style;
    info.lpfnWndProc = procedure;
    info.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    info.lpszClassName = name;
    return info;
}

void registerBuiltInClass(const WNDCLASSEXW& windowClass) {
    if (windowClass.lpszClassName == nullptr || IS_INTRESOURCE(windowClass.lpszClassName))
        return;
    storeClass(windowClass, true);
}

const WindowClass* findClass(LPCWSTR name) {
    if (name == nullptr || IS_INTRESOURCE(name))
        return nullptr;
    ensureBuiltInClasses();
    const auto found = classes().find(classKey(name));
    return found == classes().end() ? nullptr : found->second.get();
}

// A user class can replace a built-in class of the same name, but not another user class. Note
// that findClass also triggers the built-in registration first.
WORD RegisterClassExW(const WNDCLASSEXW* windowClass) {
    if (windowClass == nullptr || windowClass->cbSize != sizeof(WNDCLASSEXW) ||
        windowClass->lpfnWndProc == nullptr || windowClass->lpszClassName == nullptr ||
        IS_INTRESOURCE(windowClass->lpszClassName) || windowClass->lpszClassName[0] == 0)
        return 0;
    const WindowClass* existing = findClass(windowClass->lpszClassName);
    if (existing != nullptr && !existing->builtIn)
        return 0;
    storeClass(*windowClass, false);
    return nextAtom++;
}

BOOL UnregisterClassW(LPCWSTR className, HINSTANCE) {
    const WindowClass* existing = findClass(className);
    if (existing == nullptr || existing->builtIn)
        return FALSE;
    // Searches every record, so this is linear in the number of windows.
    for (const auto& [handle, record] : records())
        if (record->windowClass == existing)
            return FALSE; // as on Windows: a class in use stays
    auto found = classes().find(classKey(className));
    retiredClasses().push_back(std::move(found->second));
    classes().erase(found);
    return TRUE;
}

BOOL GetClassInfoExW(HINSTANCE, LPCWSTR className, WNDCLASSEXW* windowClass) {
    const WindowClass* found = findClass(className);
    if (found == nullptr || windowClass == nullptr)
        return FALSE;
    *windowClass = found->info;
    // The returned name points at the caller's string, not at the stored copy.
    windowClass->lpszClassName = className;
    return TRUE;
}

WindowRecord* findWindow(HWND window) {
    if (window == nullptr)
        return nullptr;
    const auto found = records().find(window);
    return found == records().end() ? nullptr : found->second.get();
}

// A record already present for the handle is replaced, and the old one is destroyed.
WindowRecord* addWindowRecord(HWND window) {
    auto& slot = records()[window];
    slot = std::make_unique<WindowRecord>();
    slot->handle = window;
    return slot.get();
}

void removeWindowRecord(HWND window) {
    records().erase(window);
}

HWND topLevelOf(HWND window) {
    WindowRecord* record = findWindow(window);
    // Stops at a child whose parent has no record and returns that child.
    while (record != nullptr && (record->style & WS_CHILD) != 0 && findWindow(record->parent))
        record = findWindow(record->parent);
    return record == nullptr ? nullptr : record->handle;
}

// Depth-first and parent first, with children in creation order.
static void collectWindows(HWND window, std::vector<HWND>& out) {
    out.push_back(window);
    if (WindowRecord* record = findWindow(window))
        for (HWND child : record->children)
            collectWindows(child, out);
}

std::vector<HWND> allWindows() {
    std::vector<HWND> out;
    // Roots are the records without WS_CHILD, taken in handle order. A child whose parent is not
    // recorded is not listed.
    for (const auto& [handle, record] : records())
        if ((record->style & WS_CHILD) == 0)
            collectWindows(handle, out);
    return out;
}

void forgetAllWindows() {
    // Classes are kept; only window records, and the area states they own, are dropped.
    records().clear();
}
