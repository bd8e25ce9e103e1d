#include "tests/fuzz/ClipDamage.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::size_t kHeaderBytes = 4096;
constexpr std::array<double, 3> kFlipRatios{0.0001, 0.001, 0.01};

} // namespace

ClipDamage::ClipDamage(std::uint64_t seed, std::uint64_t index)
    : random_(seed * 0x9E3779B97F4A7C15ULL ^ (index + 1)), kind_(static_cast<Kind>(below(kKinds))) {
}

const char* ClipDamage::nameOf(Kind kind) {
    constexpr std::array<const char*, kKinds> names{"flips", "cut", "duplicate", "header",
                                                    "header-flips"};
    return names[static_cast<std::size_t>(kind)];
}

// Modulo bias is irrelevant here; portability of the sequence is not.
std::uint64_t ClipDamage::below(std::uint64_t bound) {
    return bound == 0 ? 0 : random_() % bound;
}

std::string ClipDamage::apply(std::string bytes) {
    switch (kind_) {
    case Kind::Flips:
        flip(bytes, bytes.size(), kFlipRatios[below(kFlipRatios.size())]);
        break;
    case Kind::Cut:
        cut(bytes);
        break;
    case Kind::Duplicate:
        duplicate(bytes);
        break;
    case Kind::Header:
        damageHeader(bytes);
        break;
    case Kind::HeaderAndFlips:
        damageHeader(bytes);
        flip(bytes, bytes.size(), kFlipRatios[0]);
        break;
    }
    return bytes;
}

// Flips one random bit in about ratio of the bytes before end.
void ClipDamage::flip(std::string& bytes, std::size_t end, double ratio) {
    const auto flips = static_cast<std::uint64_t>(static_cast<double>(end) * ratio) + 1;
    for (std::uint64_t i = 0; i < flips && end > 0; ++i) {
        const std::size_t at = below(end);
        bytes[at] = static_cast<char>(bytes[at] ^ (1 << below(8)));
    }
}

void ClipDamage::cut(std::string& bytes) {
    bytes.resize(below(bytes.size()));
}

// Repeats a chunk of up to 64 KiB somewhere else in the file.
void ClipDamage::duplicate(std::string& bytes) {
    if (bytes.empty())
        return;
    const std::size_t from = below(bytes.size());
    const std::size_t length = std::min<std::size_t>(1 + below(65536), bytes.size() - from);
    const std::string chunk = bytes.substr(from, length);
    bytes.insert(below(bytes.size() + 1), chunk);
}

// Overwrites a few bytes of the headers, with random values or the extremes
// that sizes and counts are most likely to trip over.
void ClipDamage::damageHeader(std::string& bytes) {
    const std::size_t end = std::min(bytes.size(), kHeaderBytes);
    const std::uint64_t writes = 1 + below(8);
    for (std::uint64_t i = 0; i < writes && end > 0; ++i) {
        const std::size_t at = below(end);
        const std::size_t length = std::min<std::size_t>(1 + below(4), end - at);
        const std::uint64_t style = below(3);
        for (std::size_t j = at; j < at + length; ++j)
            bytes[j] = style == 0 ? '\0' : style == 1 ? '\xff' : static_cast<char>(below(256));
    }
}
