// Damaged copies of a clip, made reproducibly: the same seed and index give
// the same bytes on every machine (the generator is std::mt19937_64, whose
// output the standard fixes; no library distribution is used).
#pragma once

#include <cstdint>
#include <random>
#include <string>

class ClipDamage {
public:
    // Byte flips at one of a few ratios, a cut, a duplicated chunk, damage
    // within the first 4 KiB (the AVI headers), and headers and flips
    // together.
    enum class Kind { Flips, Cut, Duplicate, Header, HeaderAndFlips };
    static constexpr int kKinds = 5;

    ClipDamage(std::uint64_t seed, std::uint64_t index);

    Kind kind() const { return kind_; }
    static const char* nameOf(Kind kind);
    // The damaged copy of the clip's bytes.
    std::string apply(std::string bytes);

private:
    std::uint64_t below(std::uint64_t bound);
    void flip(std::string& bytes, std::size_t end, double ratio);
    void cut(std::string& bytes);
    void duplicate(std::string& bytes);
    void damageHeader(std::string& bytes);

    std::mt19937_64 random_;
    Kind kind_;
};
