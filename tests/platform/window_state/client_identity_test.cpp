// What the desktop reads of a top-level window to tell whose it is: WM_CLASS
// from the identity the program gives (else its file name) and from
// RESOURCE_NAME, the same class on its message boxes, the host and the
// process.
#include "platform/messagebox.h"
#include "platform/modal/Modal.h"
#include "platform/window_state.h"
#include "tests/platform/modal/dialog_modal_script.h"
#include "tests/support/PlainWindow.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <unistd.h>

namespace {

struct ClassHint {
    std::string name;
    std::string className;
    bool operator==(const ClassHint&) const = default;
};

void PrintTo(const ClassHint& hint, std::ostream* out) {
    *out << '"' << hint.name << "\", \"" << hint.className << '"';
}

std::optional<ClassHint> classOf(Window window) {
    XClassHint hint{};
    if (XGetClassHint(x11Display(), window, &hint) == 0)
        return std::nullopt;
    ClassHint result{hint.res_name, hint.res_class};
    XFree(hint.res_name);
    XFree(hint.res_class);
    return result;
}

// The test program's own file name, and that name with a capital: what a
// program that names itself nothing goes by.
std::string fileName() {
    return program_invocation_short_name;
}

std::string capitalisedFileName() {
    std::string name = fileName();
    name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return name;
}

constexpr const char* kFileName = "<file name>";
constexpr const char* kCapitalisedFileName = "<capitalised file name>";

struct IdentityCase {
    const char* label;
    std::optional<std::string> resourceName; // nothing: not in the environment
    std::u16string_view name;
    std::u16string_view className;
    std::string expectedName;
    std::string expectedClass;
};

void PrintTo(const IdentityCase& c, std::ostream* out) {
    *out << c.label;
}

const IdentityCase kCases[] = {
    {"GivenNameAndClass", std::nullopt, u"quorvid", u"Quorvid", "quorvid", "Quorvid"},
    {"NothingGiven", std::nullopt, u"", u"", kFileName, kCapitalisedFileName},
    {"ClassFromLatin1Name", std::nullopt, u"\u00e9clair", u"", "\351clair", "\311clair"},
    {"NameLatin1Lacks", std::nullopt, u"\u89c6\u9891", u"Quorvid", kFileName, "Quorvid"},
    {"NameWithControlCharacter", std::nullopt, u"a\nb", u"", kFileName, kCapitalisedFileName},
    {"ResourceNameReplacesName", "custom-name", u"quorvid", u"Quorvid", "custom-name", "Quorvid"},
    {"ResourceNameInUtf8", "vid\xc3\xa9o", u"quorvid", u"Quorvid", "vid\xe9o", "Quorvid"},
    {"ResourceNameLatin1Lacks", "\xe8\xa7\x86", u"quorvid", u"Quorvid", "quorvid", "Quorvid"},
    {"EmptyResourceName", "", u"quorvid", u"Quorvid", "quorvid", "Quorvid"},
    {"OverlongResourceName", std::string(256, 'x'), u"quorvid", u"Quorvid", "quorvid", "Quorvid"},
    {"ResourceNameWithoutIdentity", "custom-name", u"", u"", "custom-name", kCapitalisedFileName},
};

std::string expected(const std::string& text) {
    if (text == kFileName)
        return fileName();
    return text == kCapitalisedFileName ? capitalisedFileName() : text;
}

class ClientIdentityTest : public testing::TestWithParam<IdentityCase> {
protected:
    void SetUp() override {
        ASSERT_NE(x11Display(), nullptr) << "run the tests through scripts/test";
    }
    void TearDown() override {
        DestroyWindow(window);
        unsetenv("RESOURCE_NAME");
    }

    HWND window = nullptr;
};

TEST_P(ClientIdentityTest, TopLevelWindowsCarryTheClass) {
    const IdentityCase& c = GetParam();
    if (c.resourceName)
        setenv("RESOURCE_NAME", c.resourceName->c_str(), 1);
    else
        unsetenv("RESOURCE_NAME");
    setApplicationIdentity(c.name, c.className);
    window = createPlainWindow(WS_OVERLAPPEDWINDOW, 10, 10, 200, 100);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(classOf(xidFromHwnd(window)),
              (ClassHint{expected(c.expectedName), expected(c.expectedClass)}));
}

INSTANTIATE_TEST_SUITE_P(Identities, ClientIdentityTest, testing::ValuesIn(kCases),
                         [](const auto& c) { return std::string(c.param.label); });

std::string clientMachineOf(Window window) {
    XTextProperty property{};
    std::string machine;
    if (XGetWMClientMachine(x11Display(), window, &property) != 0 && property.value != nullptr &&
        property.encoding == XA_STRING)
        machine.assign(reinterpret_cast<char*>(property.value), property.nitems);
    if (property.value != nullptr)
        XFree(property.value);
    return machine;
}

long pidOf(Window window) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(x11Display(), window, XInternAtom(x11Display(), "_NET_WM_PID", False), 0,
                           1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        data != nullptr && format == 32 && count == 1)
        pid = *reinterpret_cast<long*>(data);
    if (data != nullptr)
        XFree(data);
    return pid;
}

TEST(ClientWindow, TopLevelWindowNamesHostAndProcess) {
    ASSERT_NE(x11Display(), nullptr);
    const HWND window = createPlainWindow(WS_OVERLAPPEDWINDOW, 10, 10, 200, 100);
    const HWND child = createPlainWindow(WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, window);
    char host[256] = {};
    ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
    const Window xid = xidFromHwnd(window);
    EXPECT_EQ(clientMachineOf(xid), host);
    EXPECT_EQ(pidOf(xid), static_cast<long>(getpid()));
    // The desktop looks at top-level windows only.
    EXPECT_FALSE(classOf(xidFromHwnd(child)).has_value());
    EXPECT_EQ(clientMachineOf(xidFromHwnd(child)), "");
    DestroyWindow(window);
}

class MessageBoxClassTest : public ModalOwnerTest {
protected:
    MessageBoxClassTest() : ModalOwnerTest(u"ClassOwner", {150, 150, 550, 450}) {}

    void SetUp() override {
        unsetenv("RESOURCE_NAME");
        setApplicationIdentity(u"quorvid", u"Quorvid");
        ModalOwnerTest::SetUp();
    }
};

// The desktop groups a program's windows by class: its boxes go with it.
TEST_F(MessageBoxClassTest, MessageBoxHasTheOwnersClass) {
    std::optional<ClassHint> boxClass;
    ModalScript script({[&] {
                           const HWND box = openMessageBoxWindow();
                           if (box == nullptr || !isViewable(box))
                               return false;
                           boxClass = classOf(xidFromHwnd(box));
                           PostMessageW(box, WM_CLOSE, 0, 0);
                           return true;
                       }},
                       [] { PostMessageW(openMessageBoxWindow(), WM_CLOSE, 0, 0); });
    MessageBoxW(owner, u"Could not load the file", u"Quorvid", MB_ICONERROR);
    EXPECT_FALSE(script.timedOut());
    EXPECT_EQ(boxClass, (ClassHint{"quorvid", "Quorvid"}));
    EXPECT_EQ(classOf(xidFromHwnd(owner)), boxClass);
}

} // namespace
