// The program's resources as its code finds them. The numbers and texts are
// written out here rather than taken from res/ResourceIds.h, so that a wrong
// id, text, style or order in res/ fails here instead of in the running
// program. The test refers to nothing in res/: the resources it finds prove
// that linking the object library registers them.
#include "platform/accelerators.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/icons.h"
#include "platform/imaging.h"
#include "platform/input.h"
#include "platform/menus.h"
#include "platform/messages.h"
#include "platform/resources.h"
#include "platform/window.h"
#include "platform/window_state.h"
#include "tests/res/ImagingTest.h"
#include "tests/support/PlainWindow.h"

#include <gtest/gtest.h>
#include <iterator>
#include <string>

namespace {

const HMODULE program = GetModuleHandleW(nullptr);

// ---- Menu 131

struct MenuRow {
    const char16_t* text; // null for a separator
    UINT id;
};

constexpr MenuRow kPopup[] = {
    {u"Open\tCtrl+O", 32771},           {nullptr, 0},     {u"Play", 32784},
    {u"Pause\tSpace", 32785},           {u"Stop", 32786}, {u"Previous\tPageUp", 32815},
    {u"Next\tPageDown", 32816},         {nullptr, 0},     {u"Full Screen\tF", 32778},
    {u"Leave Full Screen\tESC", 32780}, {nullptr, 0},     {u"E&xit", 32774},
};

std::u16string menuText(HMENU menu, int position) {
    WCHAR buffer[64];
    const int length = GetMenuStringW(menu, static_cast<UINT>(position), buffer,
                                      static_cast<int>(std::size(buffer)), MF_BYPOSITION);
    return std::u16string(buffer, static_cast<size_t>(length));
}

class ContextMenu : public testing::Test {
protected:
    void SetUp() override { ASSERT_NE(menu, nullptr); }
    void TearDown() override { DestroyMenu(menu); }

    HMENU menu = LoadMenuW(program, MAKEINTRESOURCEW(131));
};

TEST_F(ContextMenu, IsOnePopupNamedPopup) {
    EXPECT_EQ(GetMenuItemCount(menu), 1);
    EXPECT_EQ(menuText(menu, 0), u"Popup");
    EXPECT_NE(GetSubMenu(menu, 0), nullptr);
}

TEST_F(ContextMenu, PopupHoldsTheCommandsAndSeparatorsInOrder) {
    const HMENU popup = GetSubMenu(menu, 0);
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(GetMenuItemCount(popup), static_cast<int>(std::size(kPopup)));
    for (int i = 0; i < GetMenuItemCount(popup); ++i) {
        SCOPED_TRACE(testing::Message() << "position " << i);
        const MenuRow& row = kPopup[i];
        EXPECT_EQ(GetMenuItemID(popup, i), row.id);
        EXPECT_EQ(GetMenuState(popup, static_cast<UINT>(i), MF_BYPOSITION),
                  row.text ? MF_ENABLED : MF_SEPARATOR);
        EXPECT_EQ(menuText(popup, i), row.text ? row.text : u"");
    }
}

// ---- Accelerator table 109

constexpr BYTE kKey = FVIRTKEY | FNOINVERT;

constexpr ACCEL kAccelerators[] = {
    {kKey, 0x46, 32778},           {kKey | FCONTROL, 0x4F, 32771},
    {kKey, VK_LEFT, 32817},        {kKey, VK_RIGHT, 32810},
    {kKey, 0x4D, 32806},           {kKey, VK_NEXT, 32816},
    {kKey, VK_SPACE, 32784},       {kKey, VK_PRIOR, 32815},
    {kKey, VK_DOWN, 32821},        {kKey, VK_UP, 32820},
    {FALT | FNOINVERT, 0x2F, 104}, {FALT | FNOINVERT, 0x3F, 104},
    {kKey, VK_ESCAPE, 32780},
};

TEST(AcceleratorTable, HasTheThirteenEntriesInOrder) {
    const HACCEL table = LoadAcceleratorsW(program, MAKEINTRESOURCEW(109));
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(CopyAcceleratorTableW(table, nullptr, 0), 13);
    ACCEL entries[13]{};
    EXPECT_EQ(CopyAcceleratorTableW(table, entries, 13), 13);
    DestroyAcceleratorTable(table);
    for (int i = 0; i < 13; ++i) {
        SCOPED_TRACE(testing::Message() << "entry " << i);
        EXPECT_EQ(entries[i].fVirt, kAccelerators[i].fVirt);
        EXPECT_EQ(entries[i].key, kAccelerators[i].key);
        EXPECT_EQ(entries[i].cmd, kAccelerators[i].cmd);
    }
}

// ---- Dialog templates 103, 134, 169, 170

constexpr DWORD kShellFont = DS_SETFONT | DS_FIXEDSYS;

struct DialogRow {
    WORD id;
    DWORD style;
    short cx, cy;
    const char16_t* title;
    size_t controls;
};

constexpr DialogRow kDialogs[] = {
    {103,
     static_cast<DWORD>(WS_POPUP) | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER |
         kShellFont,
     170, 62, u"About", 2},
    {134, WS_CHILD | DS_3DLOOK | kShellFont, 422, 18, u"", 11},
    {169, WS_CHILD | WS_SYSMENU | kShellFont, 288, 153, u"", 0},
    {170, WS_CHILD | WS_SYSMENU | kShellFont, 311, 65, u"", 0},
};

struct ControlRow {
    WORD dialog;
    const char16_t* className;
    const char16_t* text;
    WORD id;
    DWORD style;
    short x, y, cx, cy;
};

constexpr DWORD kShown = WS_CHILD | WS_VISIBLE;
constexpr DWORD kPicture = kShown | BS_OWNERDRAW;
constexpr DWORD kHiddenFrame = WS_CHILD | SS_BLACKFRAME;

// In template order.
constexpr ControlRow kControls[] = {
    {103, u"STATIC", u"Quorvid, Version 1.0", 1000, kShown | SS_NOPREFIX | WS_GROUP, 42, 14, 114,
     8},
    {103, u"BUTTON", u"OK", 1, kShown | BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, 113, 41, 50, 14},
    {134, u"STATIC", u"", 1009, kHiddenFrame, 145, 2, 126, 14},
    {134, u"BUTTON", u"O", 1003, kPicture, 0, 1, 22, 14},
    {134, u"BUTTON", u"P", 1004, kPicture, 22, 1, 22, 14},
    {134, u"BUTTON", u"U", 1005, kPicture, 43, 1, 22, 14},
    {134, u"BUTTON", u"B", 1006, kPicture, 65, 1, 22, 14},
    {134, u"BUTTON", u"F", 1008, kPicture, 88, 1, 22, 14},
    {134, u"STATIC", u"", 1010, kHiddenFrame, 273, 2, 68, 14},
    {134, u"BUTTON", u"M", 1007, kPicture, 342, 1, 22, 14},
    {134, u"BUTTON", u"S", 1011, kPicture, 110, 1, 22, 14},
    {134, u"BUTTON", u"S1", 1012, kPicture, 365, 1, 22, 14},
    {134, u"BUTTON", u"S2", 1013, kPicture, 389, 1, 22, 14},
};

void PrintTo(const DialogRow& row, std::ostream* out) {
    *out << "dialog " << row.id;
}

class DialogTemplates : public testing::TestWithParam<DialogRow> {};

TEST_P(DialogTemplates, HaveTheirStyleSizeAndFont) {
    const DialogRow& row = GetParam();
    const DialogTemplate* dialog = findDialogTemplate(program, MAKEINTRESOURCEW(row.id));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->style, row.style);
    EXPECT_EQ(dialog->exStyle, 0u);
    EXPECT_EQ(dialog->x, 0);
    EXPECT_EQ(dialog->y, 0);
    EXPECT_EQ(dialog->cx, row.cx);
    EXPECT_EQ(dialog->cy, row.cy);
    EXPECT_EQ(dialog->title, row.title);
    EXPECT_EQ(dialog->fontFace, u"MS Shell Dlg");
    EXPECT_EQ(dialog->pointSize, 8);
    EXPECT_EQ(dialog->weight, 400);
    EXPECT_EQ(dialog->italic, 0);
    EXPECT_EQ(dialog->charSet, 1);
    EXPECT_EQ(dialog->items.size(), row.controls);
}

TEST_P(DialogTemplates, HaveTheirControlsInOrder) {
    const DialogTemplate* dialog = findDialogTemplate(program, MAKEINTRESOURCEW(GetParam().id));
    ASSERT_NE(dialog, nullptr);
    size_t index = 0;
    for (const ControlRow& row : kControls) {
        if (row.dialog != GetParam().id)
            continue;
        SCOPED_TRACE(testing::Message() << "control " << row.id);
        ASSERT_LT(index, dialog->items.size());
        const DialogItemTemplate& item = dialog->items[index++];
        EXPECT_EQ(item.className, row.className);
        EXPECT_EQ(item.text, row.text);
        EXPECT_EQ(item.id, row.id);
        EXPECT_EQ(item.style, row.style);
        EXPECT_EQ(item.exStyle, 0u);
        EXPECT_EQ(item.x, row.x);
        EXPECT_EQ(item.y, row.y);
        EXPECT_EQ(item.cx, row.cx);
        EXPECT_EQ(item.cy, row.cy);
    }
    EXPECT_EQ(index, dialog->items.size());
}

INSTANTIATE_TEST_SUITE_P(Program, DialogTemplates, testing::ValuesIn(kDialogs),
                         [](const testing::TestParamInfo<DialogRow>& row) {
                             return "Dialog" + std::to_string(row.param.id);
                         });

// ---- PNG resources and the icon

struct Picture {
    const char* label;
    LPCWSTR name;
    LPCWSTR type;
    UINT width, height;
};

void PrintTo(const Picture& picture, std::ostream* out) {
    *out << picture.label;
}

const Picture kPictures[] = {
    {"IDB_BAR_BKG", u"IDB_BAR_BKG", u"PNG", 10, 36},
    {"IDB_OPEN", u"IDB_OPEN", u"PNG", 36, 32},
    {"IDB_PLAY", u"IDB_PLAY", u"PNG", 36, 32},
    {"IDB_PAUSE", u"IDB_PAUSE", u"PNG", 36, 32},
    {"IDB_STOP", u"IDB_STOP", u"PNG", 36, 32},
    {"IDB_PREV", u"IDB_PREV", u"PNG", 36, 32},
    {"IDB_NEXT", u"IDB_NEXT", u"PNG", 36, 32},
    {"IDB_MUTE", u"IDB_MUTE", u"PNG", 28, 24},
    {"IDB_FULLSCREEN1", u"IDB_FULLSCREEN1", u"PNG", 32, 26},
    {"IDB_FULLSCREEN2", u"IDB_FULLSCREEN2", u"PNG", 32, 26},
    {"IDB_TIME_BKG", u"IDB_TIME_BKG", u"PNG", 4, 12},
    {"IDB_TIME_FORG", u"IDB_TIME_FORG", u"PNG", 4, 12},
    {"IDB_TIME_BALL", u"IDB_TIME_BALL", u"PNG", 12, 12},
    {"IDB_VOLUME_BAR", u"IDB_VOLUME_BAR", u"PNG", 68, 12},
    {"IDB_VOLUME_BALL", u"IDB_VOLUME_BALL", u"PNG", 16, 12},
    {"IdleLogo142", MAKEINTRESOURCEW(142), u"PNG", 316, 155},
    {"IDI_PLAYER", u"IDI_PLAYER", RT_GROUP_ICON, 48, 48},
};

using PngResources = ImagingTest<Picture>;

TEST_P(PngResources, AreFoundByNameAndTypeAndDecodeAtTheirSize) {
    const HRSRC resource = FindResourceW(program, GetParam().name, GetParam().type);
    ASSERT_NE(resource, nullptr);
    const DWORD size = SizeofResource(program, resource);
    ASSERT_GT(size, 0u);
    const void* bytes = LockResource(LoadResource(program, resource));
    ASSERT_NE(bytes, nullptr);
    Gdiplus::Image image(bytes, size);
    EXPECT_EQ(image.GetLastStatus(), Gdiplus::Ok);
    EXPECT_EQ(image.GetWidth(), GetParam().width);
    EXPECT_EQ(image.GetHeight(), GetParam().height);
}

INSTANTIATE_TEST_SUITE_P(Program, PngResources, testing::ValuesIn(kPictures),
                         [](const testing::TestParamInfo<Picture>& picture) {
                             return std::string(picture.param.label);
                         });

TEST(ProgramIcon, LoadsAsTheWindowIcon) {
    const HICON icon = LoadIconW(program, u"IDI_PLAYER");
    ASSERT_NE(icon, nullptr);
    SIZE size{};
    ASSERT_TRUE(getIconSize(icon, &size));
    EXPECT_EQ(size.cx, 48);
    EXPECT_EQ(size.cy, 48);
}

// ---- Dialogs built on the X server

INT_PTR initialOnlyProc(HWND, UINT message, WPARAM, LPARAM) {
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

std::u16string windowText(HWND window) {
    WCHAR buffer[128];
    const int length = GetWindowTextW(window, buffer, static_cast<int>(std::size(buffer)));
    return std::u16string(buffer, static_cast<size_t>(length));
}

class BuiltDialog : public testing::Test {
protected:
    void SetUp() override {
        parent =
            createPlainWindow(WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, nullptr, program, u"Parent");
        ASSERT_NE(parent, nullptr) << "no X display: run the tests through scripts/test";
        ShowWindow(parent, SW_SHOW);
    }
    void TearDown() override { DestroyWindow(parent); }

    HWND parent = nullptr;
};

// The About box's own procedure sets the same text; the template already
// carries it, so the box reads right even before that.
TEST_F(BuiltDialog, AboutBoxShowsTheProductAndVersion) {
    const HWND dialog =
        CreateDialogParamW(program, MAKEINTRESOURCEW(103), parent, initialOnlyProc, 0);
    ASSERT_NE(dialog, nullptr);
    ShowWindow(dialog, SW_SHOW);
    EXPECT_EQ(windowText(dialog), u"About");
    const HWND text = GetDlgItem(dialog, 1000);
    EXPECT_EQ(windowText(text), u"Quorvid, Version 1.0");
    EXPECT_TRUE(IsWindowVisible(text));
    const HWND ok = GetDlgItem(dialog, IDOK);
    EXPECT_EQ(windowText(ok), u"OK");
    EXPECT_TRUE(IsWindowVisible(ok));
    const LRESULT defaultButton = SendMessageW(dialog, DM_GETDEFID, 0, 0);
    EXPECT_EQ(LOWORD(static_cast<ULONG_PTR>(defaultButton)), IDOK);
    EXPECT_EQ(HIWORD(static_cast<ULONG_PTR>(defaultButton)), DC_HASDEFID);
    DestroyWindow(dialog);
}

// The buttons show once the bar does; the two rectangles never do.
TEST_F(BuiltDialog, ControlBarShowsItsButtonsOnly) {
    const HWND bar = CreateDialogParamW(program, MAKEINTRESOURCEW(134), parent, initialOnlyProc, 0);
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(IsChild(parent, bar));
    EXPECT_FALSE(IsWindowVisible(bar));
    ShowWindow(bar, SW_SHOW);
    for (const ControlRow& row : kControls) {
        if (row.dialog != 134)
            continue;
        SCOPED_TRACE(testing::Message() << "control " << row.id);
        const HWND control = GetDlgItem(bar, row.id);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(IsWindowVisible(control) != FALSE, std::u16string(row.className) == u"BUTTON");
    }
    DestroyWindow(bar);
}

TEST_F(BuiltDialog, VideoDialogsAreHiddenChildren) {
    const HWND area =
        CreateDialogParamW(program, MAKEINTRESOURCEW(169), parent, initialOnlyProc, 0);
    ASSERT_NE(area, nullptr);
    const HWND surface =
        CreateDialogParamW(program, MAKEINTRESOURCEW(170), area, initialOnlyProc, 0);
    ASSERT_NE(surface, nullptr);
    EXPECT_TRUE(IsChild(parent, area));
    EXPECT_TRUE(IsChild(area, surface));
    EXPECT_FALSE(IsWindowVisible(area));
    EXPECT_EQ(GetWindowLongW(surface, GWL_STYLE) & WS_VISIBLE, 0);
    DestroyWindow(area);
}

} // namespace
