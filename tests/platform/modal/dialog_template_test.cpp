// Dialogs from templates: controls, sizes in dialog units, WM_INITDIALOG,
// modal dialog boxes ended by the dialog manager's keys.
#include "platform/dialogs.h"
#include "platform/resources.h"
#include "platform/window_state.h"
#include "tests/platform/modal/dialog_modal_script.h"

#include <X11/keysym.h>

namespace {

constexpr WORD kAboutDialog = 903;
constexpr WORD kChildDialog = 904;
constexpr WORD kBadControlDialog = 905;
constexpr int kTextId = 1000;

DialogTemplate aboutTemplate() {
    DialogTemplate dialog;
    dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER | DS_SETFONT;
    dialog.cx = 170;
    dialog.cy = 62;
    dialog.title = u"About";
    dialog.fontFace = u"DejaVu Sans";
    dialog.pointSize = 8;
    dialog.items.push_back({u"STATIC", u"", kTextId, WS_VISIBLE | WS_GROUP, 0, 42, 14, 114, 8});
    dialog.items.push_back(
        {u"BUTTON", u"OK", IDOK, WS_VISIBLE | 0x1 | WS_GROUP | WS_TABSTOP, 0, 113, 41, 50, 14});
    return dialog;
}

const bool registered = [] {
    registerDialogTemplate(MAKEINTRESOURCEW(kAboutDialog), aboutTemplate());
    DialogTemplate child;
    child.style = WS_CHILD | WS_SYSMENU | DS_SETFONT | DS_FIXEDSYS;
    child.x = 10;
    child.y = 20;
    child.cx = 288;
    child.cy = 153;
    child.fontFace = u"DejaVu Sans";
    child.pointSize = 8;
    registerDialogTemplate(MAKEINTRESOURCEW(kChildDialog), child);
    DialogTemplate bad = aboutTemplate();
    bad.items.push_back({u"NoSuchClass", u"", 7, 0, 0, 0, 0, 10, 10});
    registerDialogTemplate(MAKEINTRESOURCEW(kBadControlDialog), bad);
    return true;
}();

std::vector<Received>& dialogLog() {
    static std::vector<Received> log;
    return log;
}

HWND firstControlAtInit = nullptr;
bool controlsAtInit = false;

INT_PTR recordingDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    dialogLog().push_back({dialog, message, wParam, lParam});
    if (message == WM_INITDIALOG) {
        firstControlAtInit = reinterpret_cast<HWND>(wParam);
        controlsAtInit = GetDlgItem(dialog, kTextId) != nullptr && GetDlgItem(dialog, IDOK);
        return TRUE;
    }
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(dialog, LOWORD(wParam) == IDOK ? 41 : 42);
        return TRUE;
    }
    return FALSE;
}

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(x11Display(), nullptr) << "run the tests through scripts/test";
        ASSERT_TRUE(registered);
        registerRecordingClass(u"DialogOwner");
        dialogLog().clear();
        owner = makeShownWindow(u"DialogOwner", 100, 100, 600, 400);
        SetFocus(owner);
    }
    void TearDown() override { DestroyWindow(owner); }

    static RECT clientRectIn(HWND window, HWND parent) {
        RECT rect{};
        GetWindowRect(window, &rect);
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
        return rect;
    }

    HWND owner = nullptr;
    FakeInput input;
};

TEST_F(DialogTest, ControlsHaveTheirIdsAndSizesFromDialogUnits) {
    const HWND dialog = CreateDialogParamW(nullptr, MAKEINTRESOURCEW(kAboutDialog), owner,
                                           recordingDialogProc, 1234);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(controlsAtInit);
    EXPECT_EQ(firstControlAtInit, GetDlgItem(dialog, IDOK)) << "the first tab stop";
    std::vector<Received> inits;
    for (const Received& r : dialogLog())
        if (r.message == WM_INITDIALOG)
            inits.push_back(r);
    ASSERT_EQ(inits.size(), 1U);
    EXPECT_EQ(inits[0].lParam, 1234);
    EXPECT_FALSE(IsWindowVisible(dialog)) << "no WS_VISIBLE in the template";

    RECT units{0, 0, 4, 8};
    ASSERT_TRUE(MapDialogRect(dialog, &units));
    EXPECT_GE(units.right, 5); // an 8-point font's average width and height
    EXPECT_LE(units.right, 9);
    EXPECT_GE(units.bottom, 11);
    EXPECT_LE(units.bottom, 17);
    RECT client{};
    GetClientRect(dialog, &client);
    EXPECT_EQ(client.right, 170 * units.right / 4);
    EXPECT_EQ(client.bottom, 62 * units.bottom / 8);
    RECT expected{113, 41, 163, 55};
    MapDialogRect(dialog, &expected);
    const RECT button = clientRectIn(GetDlgItem(dialog, IDOK), dialog);
    EXPECT_EQ(button.left, expected.left);
    EXPECT_EQ(button.top, expected.top);
    EXPECT_EQ(button.right - button.left, expected.right - expected.left);
    EXPECT_EQ(button.bottom - button.top, expected.bottom - expected.top);
    EXPECT_EQ(SendMessageW(GetDlgItem(dialog, kTextId), WM_GETFONT, 0, 0),
              SendMessageW(dialog, WM_GETFONT, 0, 0));
    EXPECT_EQ(GetParent(dialog), owner);
    DestroyWindow(dialog);
}

TEST_F(DialogTest, ChildDialogSitsHiddenInItsParent) {
    const HWND dialog =
        CreateDialogParamW(nullptr, MAKEINTRESOURCEW(kChildDialog), owner, recordingDialogProc, 0);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(IsChild(owner, dialog));
    EXPECT_FALSE(IsWindowVisible(dialog));
    RECT origin{10, 20, 0, 0};
    MapDialogRect(dialog, &origin);
    const RECT placed = clientRectIn(dialog, owner);
    EXPECT_EQ(placed.left, origin.left);
    EXPECT_EQ(placed.top, origin.top);
    DestroyWindow(owner); // takes the child dialog with it
    EXPECT_FALSE(IsWindow(dialog));
    owner = nullptr;
}

TEST_F(DialogTest, MissingTemplatesAndUnknownControlClassesFail) {
    EXPECT_EQ(CreateDialogParamW(nullptr, MAKEINTRESOURCEW(999), owner, recordingDialogProc, 0),
              nullptr);
    EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCEW(999), owner, recordingDialogProc, 0), -1);
    EXPECT_EQ(CreateDialogParamW(nullptr, MAKEINTRESOURCEW(kBadControlDialog), owner,
                                 recordingDialogProc, 0),
              nullptr);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_FALSE(EndDialog(owner, 1)) << "not a dialog";
}

struct KeyCase {
    const char* name;
    KeySym key;
    INT_PTR expected;
};

class DialogKeyTest : public DialogTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(DialogKeyTest, ModalDialogEndsWithTheKeysCommand) {
    bool ownerDisabled = false;
    ModalScript script({[&] {
                           ownerDisabled = !IsWindowEnabled(owner);
                           const HWND focus = GetFocus();
                           if (focus == nullptr || !isViewable(GetParent(focus)))
                               return false;
                           input.tap(GetParam().key);
                           return true;
                       }},
                       [] {
                           for (const Received& r : dialogLog())
                               EndDialog(r.window, -2);
                       });
    const INT_PTR result =
        DialogBoxParamW(nullptr, MAKEINTRESOURCEW(kAboutDialog), owner, recordingDialogProc, 0);
    EXPECT_FALSE(script.timedOut());
    EXPECT_EQ(result, GetParam().expected);
    EXPECT_TRUE(ownerDisabled);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetFocus(), owner);
    EXPECT_FALSE(IsWindow(dialogLog().front().window)) << "destroyed afterwards";
}

INSTANTIATE_TEST_SUITE_P(Keys, DialogKeyTest,
                         ::testing::Values(KeyCase{"Enter", XK_Return, 41},
                                           KeyCase{"Escape", XK_Escape, 42}),
                         [](const auto& param) { return std::string(param.param.name); });

} // namespace
