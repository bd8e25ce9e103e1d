/*
 * Tests resource lookup: resources embedded at build time are found by name, by number or by
 * #number text, with names and types compared without case, and they return their exact bytes; an
 * empty resource still locks to a non-null pointer. Unknown names, types, modules and forged
 * handles give null or zero. Registration keeps the first entry for a key that differs only in
 * case, and a structured dialog template is found both as a template and as an RT_DIALOG resource.
 */
#include "platform/resources.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

// The test's CMake file embeds res/counting.bin (bytes 0..255) and the empty
// res/empty.bin.
const HMODULE program = GetModuleHandleW(nullptr);

// Bytes 0 through 255 in order, the content expected from the counting resource.
std::string counting() {
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        bytes += static_cast<char>(i);
    return bytes;
}

// Loads and locks the resource, then copies SizeofResource bytes; a null lock yields the marker
// <null>, so a failed load shows as a mismatch instead of a crash.
std::string bytesOf(HRSRC resource) {
    HGLOBAL block = LoadResource(program, resource);
    auto data = static_cast<const char*>(LockResource(block));
    if (!data)
        return "<null>";
    return std::string(data, SizeofResource(program, resource));
}

// what only labels the case and becomes part of the generated test name.
struct Lookup {
    const char* what;
    LPCWSTR name;
    LPCWSTR type;
};

class EmbeddedResource : public testing::TestWithParam<Lookup> {};

TEST_P(EmbeddedResource, IsFoundWithItsExactBytes) {
    HRSRC resource = FindResourceW(program, GetParam().name, GetParam().type);
    ASSERT_NE(resource, nullptr);
    EXPECT_EQ(SizeofResource(program, resource), 256u);
    EXPECT_EQ(bytesOf(resource), counting());
}

// Every lookup here must return the same 256 counting bytes, whichever form the name and type
// take.
INSTANTIATE_TEST_SUITE_P(Lookups, EmbeddedResource,
                         testing::Values(Lookup{"name as declared", u"IDB_COUNTING", u"PNG"},
                                         Lookup{"name and type in another case", u"idb_Counting",
                                                u"png"},
                                         Lookup{"number", MAKEINTRESOURCEW(142), u"PNG"},
                                         Lookup{"number written as text", u"#142", u"PNG"},
                                         Lookup{"number type", MAKEINTRESOURCEW(7), RT_RCDATA}),
                         [](const auto& param) {
                             // Test names allow only letters, digits and underscores, so "number
                             // written as text" becomes number_written_as_text.
                             std::string name = param.param.what;
                             for (char& c : name)
                                 if (!isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

// A null module is accepted as the program, and a zero-size resource still locks to a non-null
// pointer.
TEST(EmbeddedResource, OfSizeZeroIsFoundAndLoads) {
    HRSRC resource = FindResourceW(nullptr, u"IDB_EMPTY", u"PNG");
    ASSERT_NE(resource, nullptr);
    EXPECT_EQ(SizeofResource(nullptr, resource), 0u);
    EXPECT_NE(LockResource(LoadResource(nullptr, resource)), nullptr);
}

// Each miss changes one part: an unknown name, a wrong type, the right name under RT_RCDATA, the
// unused number 143, a null or empty name, #0 and #99999.
TEST(MissingResource, GivesNull) {
    EXPECT_EQ(FindResourceW(program, u"IDB_NOTHING", u"PNG"), nullptr);
    EXPECT_EQ(FindResourceW(program, u"IDB_COUNTING", u"ICO"), nullptr);
    EXPECT_EQ(FindResourceW(program, u"IDB_COUNTING", RT_RCDATA), nullptr);
    EXPECT_EQ(FindResourceW(program, MAKEINTRESOURCEW(143), u"PNG"), nullptr);
    EXPECT_EQ(FindResourceW(program, nullptr, u"PNG"), nullptr);
    EXPECT_EQ(FindResourceW(program, u"", u"PNG"), nullptr);
    EXPECT_EQ(FindResourceW(program, u"#0", u"PNG"), nullptr);
    EXPECT_EQ(FindResourceW(program, u"#99999", u"PNG"), nullptr);
}

// A foreign module handle, an unknown library name, and forged or null resource handles all give
// null or zero instead of failing.
TEST(MissingResource, ForeignModuleOrHandleGivesNullAndZero) {
    HMODULE other = reinterpret_cast<HMODULE>(0x1234);
    EXPECT_EQ(GetModuleHandleW(u"libother.so"), nullptr);
    EXPECT_EQ(FindResourceW(other, u"IDB_COUNTING", u"PNG"), nullptr);
    HRSRC forged = reinterpret_cast<HRSRC>(0x5678);
    EXPECT_EQ(LoadResource(program, forged), nullptr);
    EXPECT_EQ(SizeofResource(program, forged), 0u);
    EXPECT_EQ(LoadResource(program, nullptr), nullptr);
    EXPECT_EQ(LockResource(nullptr), nullptr);
}

// Type and name compare without case, so the second registration collides and returns false while
// the first bytes stay; null data and a null name are refused.
TEST(ResourceRegistration, KeepsTheFirstOfTwoWithTheSameKey) {
    static const char first[] = "first";
    static const char second[] = "second";
    ASSERT_TRUE(registerResource(u"DATA", u"Twice", first, 5));
    EXPECT_FALSE(registerResource(u"data", u"TWICE", second, 6));
    EXPECT_EQ(bytesOf(FindResourceW(program, u"Twice", u"DATA")), "first");
    EXPECT_FALSE(registerResource(u"DATA", u"Bad", nullptr, 4));
    EXPECT_FALSE(registerResource(u"DATA", nullptr, first, 5));
}

TEST(DialogTemplateResource, IsFoundAsRegistered) {
    DialogTemplate about;
    about.style = 0x80C800C0;
    about.cx = 170;
    about.cy = 62;
    about.title = u"About";
    about.fontFace = u"MS Shell Dlg";
    about.pointSize = 8;
    about.items.push_back({u"STATIC", u"", 1000, 0x20080, 0, 42, 14, 114, 8});
    about.items.push_back({u"BUTTON", u"OK", 1, 0x30001, 0, 113, 41, 50, 14});
    // The template registered under number 103 comes back from findDialogTemplate with its fields,
    // and FindResourceW also sees it under RT_DIALOG.
    ASSERT_TRUE(registerDialogTemplate(MAKEINTRESOURCEW(103), about));

    const DialogTemplate* found = findDialogTemplate(program, MAKEINTRESOURCEW(103));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->title, u"About");
    ASSERT_EQ(found->items.size(), 2u);
    EXPECT_EQ(found->items[1].text, u"OK");
    EXPECT_EQ(found->items[1].x, 113);
    EXPECT_NE(FindResourceW(program, MAKEINTRESOURCEW(103), RT_DIALOG), nullptr);
}

// Raw bytes stored under RT_DIALOG are not a template, so the lookup fails just as it does for an
// unregistered number.
TEST(DialogTemplateResource, BytesUnderTheDialogTypeAreNoTemplate) {
    static const char bytes[] = "not a template";
    ASSERT_TRUE(registerResource(RT_DIALOG, MAKEINTRESOURCEW(900), bytes, sizeof bytes));
    EXPECT_EQ(findDialogTemplate(program, MAKEINTRESOURCEW(900)), nullptr);
    EXPECT_EQ(findDialogTemplate(program, MAKEINTRESOURCEW(901)), nullptr);
}

} // namespace
