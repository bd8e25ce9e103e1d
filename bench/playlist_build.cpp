// Times PlayListData::build on a folder of 10,000 files, half of them
// accepted, against a bare listing of the same folder (readdir and a stat of
// each name) measured in the same run. Target: build under 30 ms.
//
//   build/release/bench/bench_playlist_build [runs]

#include "platform/text.h"
#include "playback/PlayListData.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

constexpr int kFiles = 10000;

std::string makeFolder() {
    std::string folder = (std::filesystem::temp_directory_path() / "quorvid-bench-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    for (int i = 0; i < kFiles; ++i) {
        const char* extension = i % 2 == 0 ? ".divx" : ".avi";
        std::ofstream(folder + "/clip " + std::to_string(i) + extension) << 'x';
    }
    return folder;
}

// The work every listing needs: read the names and look at each file.
int bareListing(const std::string& folder) {
    int count = 0;
    DIR* dir = opendir(folder.c_str());
    while (const dirent* entry = readdir(dir)) {
        struct stat info {};
        if (fstatat(dirfd(dir), entry->d_name, &info, 0) == 0 && S_ISREG(info.st_mode))
            ++count;
    }
    closedir(dir);
    return count;
}

template <typename Work>
double medianMilliseconds(int runs, Work work) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - start;
        times.push_back(took.count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    const std::string folder = makeFolder();
    const std::u16string loaded = fromUtf8(folder + "/clip 5000.divx");

    PlayListData list;
    int entries = 0;
    const double build = medianMilliseconds(runs, [&] { entries = list.build(loaded); });
    int files = 0;
    const double bare = medianMilliseconds(runs, [&] { files = bareListing(folder); });
    std::filesystem::remove_all(folder);

    std::printf("folder: %d files, %d accepted, current index %d\n", files, entries,
                list.currentIndex());
    std::printf("PlayListData::build  median %.2f ms over %d runs (target < 30 ms)\n", build, runs);
    std::printf("bare readdir + stat  median %.2f ms\n", bare);
    std::printf("ratio build / bare   %.2f\n", build / bare);
    return entries == kFiles / 2 ? 0 : 1;
}
