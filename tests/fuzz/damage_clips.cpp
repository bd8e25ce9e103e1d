// Writes count damaged copies of the given clips into a folder, the clips
// taken in turn, each named <index>-<kind>-<clip>. The same seed gives the
// same files; --only makes just the file with that index.
//
//   damage_clips [--only <index>] <folder> <count> <seed> <clip>...
#include "tests/fuzz/ClipDamage.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string baseName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool writeOne(const std::string& folder, std::uint64_t seed, std::uint64_t index,
              const std::string& clip, const std::string& bytes) {
    ClipDamage damage(seed, index);
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "%05llu-", static_cast<unsigned long long>(index));
    const std::string name =
        folder + "/" + prefix + ClipDamage::nameOf(damage.kind()) + "-" + baseName(clip);
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out << damage.apply(bytes);
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv) {
    long long only = -1;
    int first = 1;
    if (argc > 2 && std::strcmp(argv[1], "--only") == 0) {
        only = std::atoll(argv[2]);
        first = 3;
    }
    if (argc - first < 4) {
        std::fprintf(stderr, "usage: damage_clips [--only <index>] <folder> <count> <seed> "
                             "<clip>...\n");
        return 2;
    }
    const std::string folder = argv[first];
    const auto count = std::strtoull(argv[first + 1], nullptr, 10);
    const auto seed = std::strtoull(argv[first + 2], nullptr, 10);
    std::vector<std::string> clips, bytes;
    for (int i = first + 3; i < argc; ++i) {
        clips.push_back(argv[i]);
        bytes.push_back(readFile(argv[i]));
    }
    for (std::uint64_t index = 0; index < count; ++index) {
        if (only >= 0 && index != static_cast<std::uint64_t>(only))
            continue;
        const std::size_t clip = index % clips.size();
        if (!writeOne(folder, seed, index, clips[clip], bytes[clip]))
            return 1;
    }
    return 0;
}
