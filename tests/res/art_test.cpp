// The program loads these pictures by size: the bar lays itself out from them,
// so one drawn a pixel off moves every control.
#include "platform/imaging.h"
#include "tests/res/ImagingTest.h"

#include <cstdint>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct ArtFile {
    const char* name;
    UINT width;
    UINT height;
};

constexpr ArtFile kArt[] = {
    {"IDB_BAR_BKG", 10, 36},      {"IDB_OPEN", 36, 32},
    {"IDB_PLAY", 36, 32},         {"IDB_PAUSE", 36, 32},
    {"IDB_STOP", 36, 32},         {"IDB_PREV", 36, 32},
    {"IDB_NEXT", 36, 32},         {"IDB_MUTE", 28, 24},
    {"IDB_FULLSCREEN1", 32, 26},  {"IDB_FULLSCREEN2", 32, 26},
    {"IDB_TIME_BKG", 4, 12},      {"IDB_TIME_FORG", 4, 12},
    {"IDB_TIME_BALL", 12, 12},    {"IDB_VOLUME_BAR", 68, 12},
    {"IDB_VOLUME_BALL", 16, 12},  {"142", 316, 155},
    {"IDI_PLAYER_16", 16, 16},    {"IDI_PLAYER_32", 32, 32},
    {"IDI_PLAYER_48", 48, 48},    {"IDI_PLAYER_64", 64, 64},
    {"IDI_PLAYER_128", 128, 128}, {"IDI_PLAYER_256", 256, 256},
};

void PrintTo(const ArtFile& file, std::ostream* out) {
    *out << file.name << " " << file.width << "x" << file.height;
}

std::vector<unsigned char> readArt(const std::string& name) {
    std::ifstream file(std::string(QUORVID_ART_DIR) + "/" + name + ".png", std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

using Art = ImagingTest<ArtFile>;

TEST_P(Art, DecodesAtItsSize) {
    const std::vector<unsigned char> bytes = readArt(GetParam().name);
    ASSERT_FALSE(bytes.empty()) << "missing " << GetParam().name;
    Gdiplus::Image image(bytes.data(), bytes.size());
    EXPECT_EQ(image.GetLastStatus(), Gdiplus::Ok);
    EXPECT_EQ(image.GetWidth(), GetParam().width);
    EXPECT_EQ(image.GetHeight(), GetParam().height);
}

// Every picture is stored with 8 bits per channel and an alpha channel, opaque
// ones too (a PNG writer left to itself drops the alpha of an opaque picture).
TEST_P(Art, IsEightBitRgba) {
    const std::vector<unsigned char> bytes = readArt(GetParam().name);
    ASSERT_GE(bytes.size(), 26u);
    ASSERT_EQ(std::string(bytes.begin() + 12, bytes.begin() + 16), "IHDR");
    EXPECT_EQ(bytes[24], 8) << "bit depth";
    EXPECT_EQ(bytes[25], 6) << "colour type (6 is RGBA)";
}

INSTANTIATE_TEST_SUITE_P(ResArt, Art, testing::ValuesIn(kArt),
                         [](const testing::TestParamInfo<ArtFile>& file) {
                             return std::string(file.param.name);
                         });

} // namespace
