#include "ads/libads.h"

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

const HWND kDeadWindow = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x3a00007));
const std::u16string kLong(1 << 20, u'x');

struct Call {
    const char* name;
    HWND window;
    LPCWSTR productName;
    LPCWSTR address;
};

const Call kCalls[] = {
    {"ordinary", kDeadWindow, u"Quorvid", u"http://ads.example.com/ads/quorvid/ads.php"},
    {"null", nullptr, nullptr, nullptr},
    {"empty", nullptr, u"", u""},
    {"very long", kDeadWindow, kLong.c_str(), kLong.c_str()},
};

TEST(LibadsShow, AnswersZeroWhateverItIsGiven) {
    for (const Call& call : kCalls) {
        SCOPED_TRACE(call.name);
        EXPECT_EQ(libads_show(call.window, call.productName, call.address), 0);
    }
}

// The standard output of a shell command, line by line, and its exit status.
struct CommandOutput {
    std::vector<std::string> lines;
    int status = -1;
};

CommandOutput runCommand(const std::string& command) {
    CommandOutput output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return output;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        std::string line(buffer);
        if (!line.empty() && line.back() == '\n')
            line.pop_back();
        output.lines.push_back(line);
    }
    output.status = pclose(pipe);
    return output;
}

std::string quoted(const std::string& text) {
    return "'" + text + "'";
}

// The names in the library's dynamic symbol table that it defines itself.
std::set<std::string> exportedNames(const std::string& library) {
    CommandOutput nm = runCommand("nm -D --defined-only " + quoted(library));
    EXPECT_EQ(nm.status, 0) << "nm failed on " << library;
    std::set<std::string> names;
    for (const std::string& line : nm.lines) {
        std::istringstream fields(line);
        std::string field, last;
        while (fields >> field)
            last = field;
        if (!last.empty())
            names.insert(last);
    }
    return names;
}

// The library's SONAME as objdump shows it; empty when it has none.
std::string soname(const std::string& library) {
    CommandOutput objdump = runCommand("objdump -p " + quoted(library));
    EXPECT_EQ(objdump.status, 0) << "objdump failed on " << library;
    for (const std::string& line : objdump.lines) {
        std::istringstream fields(line);
        std::string key, value;
        if (fields >> key >> value && key == "SONAME")
            return value;
    }
    return {};
}

// The exit status of a program run with the given LD_LIBRARY_PATH, or -1.
int exitStatus(const std::string& program, const std::string& libraryPath) {
    int status =
        std::system(("LD_LIBRARY_PATH=" + quoted(libraryPath) + " " + quoted(program)).c_str());
    if (status == -1 || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

struct Library {
    const char* name;
    const char* path;
    int answer;
};

const Library kLibraries[] = {
    {"libads", LIBADS_PATH, 0},
    {"refusing", LIBADS_REFUSING_PATH, 2},
};

TEST(LibadsLibrary, LoadedByPathGivesItsAnswer) {
    for (const Library& library : kLibraries) {
        SCOPED_TRACE(library.name);
        void* handle = dlopen(library.path, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle, nullptr) << dlerror();
        auto show = reinterpret_cast<decltype(&libads_show)>(dlsym(handle, "libads_show"));
        ASSERT_NE(show, nullptr) << dlerror();
        EXPECT_EQ(show(kDeadWindow, u"Quorvid", u"http://ads.example.com/ads/quorvid/ads.php"),
                  library.answer);
        dlclose(handle);
    }
}

TEST(LibadsLibrary, ExportsOnlyLibadsShowUnderOneSoname) {
    for (const Library& library : kLibraries) {
        SCOPED_TRACE(library.name);
        EXPECT_EQ(std::filesystem::path(library.path).filename(), "libads.so");
        EXPECT_EQ(soname(library.path), "libads.so");
        EXPECT_EQ(exportedNames(library.path), std::set<std::string>{"libads_show"});
    }
}

// A program linked against the library loads the refusing stand-in instead
// when its folder comes first on LD_LIBRARY_PATH, as the close tests need.
TEST(LibadsLibrary, LibraryPathPutsTheRefusingStandInFirst) {
    const std::string refusingFolder =
        std::filesystem::path(LIBADS_REFUSING_PATH).parent_path().string();
    EXPECT_EQ(exitStatus(ADS_ANSWER, ""), 0);
    EXPECT_EQ(exitStatus(ADS_ANSWER, refusingFolder), 2);
}

} // namespace
