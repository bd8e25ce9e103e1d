#include "platform/resources.h"

#include "platform/os/Os.h"
#include "platform/text.h"

#include <cstdio>
#include <mutex>
#include <optional>

namespace {

// Any non-null value serves: there is one module, and nothing dereferences it.
HMODULE const programModule = reinterpret_cast<HMODULE>(static_cast<ULONG_PTR>(0x400000));

// A type or name: a number, or text folded to upper case.
struct Key {
    WORD number = 0;
    std::u16string text;
    bool operator==(const Key&) const = default;
};

std::optional<Key> numberFromText(std::u16string_view text) {
    if (text.size() < 2 || text.size() > 6 || text[0] != u'#')
        return std::nullopt;
    unsigned long value = 0;
    for (char16_t c : text.substr(1)) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
    }
    if (value == 0 || value > 0xFFFF)
        return std::nullopt;
    return Key{static_cast<WORD>(value), {}};
}

// Null text or empty text is no key at all.
std::optional<Key> keyOf(LPCWSTR id) {
    if (IS_INTRESOURCE(id)) {
        WORD number = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(id));
        return number == 0 ? std::nullopt : std::optional<Key>(Key{number, {}});
    }
    std::u16string text(id);
    if (text.empty())
        return std::nullopt;
    if (auto number = numberFromText(text))
        return number;
    for (char16_t& c : text)
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - u'a' + u'A');
    return Key{0, std::move(text)};
}

struct Entry {
    Key type;
    Key name;
    const void* data;
    DWORD size;
    ResourceKind kind;
    std::shared_ptr<const void> owned;
};

// Entries are never removed, so handles (entry addresses) stay valid.
struct Table {
    std::mutex mutex;
    std::vector<std::unique_ptr<Entry>> entries;
};

Table& table() {
    static Table instance;
    return instance;
}

// A stand-in block for resources of size 0, which must still load.
const unsigned char emptyBlock[1] = {0};

const Entry* findEntry(const Key& type, const Key& name) {
    Table& t = table();
    std::lock_guard lock(t.mutex);
    for (const auto& entry : t.entries)
        if (entry->type == type && entry->name == name)
            return entry.get();
    return nullptr;
}

const Entry* entryOf(HRSRC resource) {
    if (!resource)
        return nullptr;
    Table& t = table();
    std::lock_guard lock(t.mutex);
    for (const auto& entry : t.entries)
        if (entry.get() == reinterpret_cast<const Entry*>(resource))
            return entry.get();
    return nullptr;
}

bool isProgramModule(HMODULE module) {
    return module == nullptr || module == programModule;
}

bool addEntry(LPCWSTR type, LPCWSTR name, Entry entry) {
    auto typeKey = keyOf(type);
    auto nameKey = keyOf(name);
    if (!typeKey || !nameKey)
        return false;
    entry.type = std::move(*typeKey);
    entry.name = std::move(*nameKey);
    Table& t = table();
    std::lock_guard lock(t.mutex);
    for (const auto& existing : t.entries)
        if (existing->type == entry.type && existing->name == entry.name)
            return false;
    t.entries.push_back(std::make_unique<Entry>(std::move(entry)));
    return true;
}

} // namespace

HMODULE GetModuleHandleW(LPCWSTR moduleName) {
    return moduleName == nullptr ? programModule : nullptr;
}

HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type) {
    if (!isProgramModule(module))
        return nullptr;
    auto typeKey = keyOf(type);
    auto nameKey = keyOf(name);
    if (!typeKey || !nameKey)
        return nullptr;
    return reinterpret_cast<HRSRC>(const_cast<Entry*>(findEntry(*typeKey, *nameKey)));
}

HGLOBAL LoadResource(HMODULE module, HRSRC resource) {
    const Entry* entry = isProgramModule(module) ? entryOf(resource) : nullptr;
    if (!entry)
        return nullptr;
    return const_cast<void*>(entry->data ? entry->data : emptyBlock);
}

LPVOID LockResource(HGLOBAL data) {
    return data;
}

DWORD SizeofResource(HMODULE module, HRSRC resource) {
    const Entry* entry = isProgramModule(module) ? entryOf(resource) : nullptr;
    return entry ? entry->size : 0;
}

BOOL FreeResource(HGLOBAL) {
    return FALSE;
}

bool registerResource(LPCWSTR type, LPCWSTR name, const void* bytes, DWORD size) {
    if (!bytes && size != 0)
        return false;
    return addEntry(type, name, Entry{{}, {}, bytes, size, ResourceKind::Bytes, nullptr});
}

ResourceRegistration::ResourceRegistration(LPCWSTR type, LPCWSTR name, const void* bytes,
                                           DWORD size) {
    if (!registerResource(type, name, bytes, size)) {
        std::string what = IS_INTRESOURCE(name) ? std::to_string(reinterpret_cast<ULONG_PTR>(name))
                                                : toValidUtf8(name);
        std::fprintf(stderr, "resource %s registered twice or without a name\n", what.c_str());
    }
}

bool registerObjectResource(LPCWSTR type, LPCWSTR name, std::shared_ptr<const void> object,
                            DWORD size, ResourceKind kind) {
    if (!object)
        return false;
    const void* data = object.get();
    return addEntry(type, name, Entry{{}, {}, data, size, kind, std::move(object)});
}

const void* findObjectResource(HMODULE module, LPCWSTR type, LPCWSTR name, ResourceKind kind) {
    const Entry* entry = entryOf(FindResourceW(module, name, type));
    return entry && entry->kind == kind ? entry->data : nullptr;
}

bool registerDialogTemplate(LPCWSTR name, DialogTemplate dialog) {
    auto object = std::make_shared<const DialogTemplate>(std::move(dialog));
    return registerObjectResource(RT_DIALOG, name, object, sizeof(DialogTemplate),
                                  ResourceKind::Dialog);
}

const DialogTemplate* findDialogTemplate(HINSTANCE module, LPCWSTR name) {
    return static_cast<const DialogTemplate*>(
        findObjectResource(module, RT_DIALOG, name, ResourceKind::Dialog));
}
