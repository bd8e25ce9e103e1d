#include "platform/text.h"

#include <cstring>

namespace {

constexpr char16_t kEscapeBase = 0xDC00;
constexpr char32_t kReplacement = 0xFFFD;

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The length of the valid, shortest-form UTF-8 sequence at the start of
// bytes, or 0 when it does not start with one.
std::size_t validSequenceLength(std::string_view bytes) {
    auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = at(0);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;  // overlong
        high = lead == 0xED ? 0x9F : 0xBF; // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;  // overlong
        high = lead == 0xF4 ? 0x8F : 0xBF; // beyond U+10FFFF
    } else {
        return 0;
    }
    if (bytes.size() < length || at(1) < low || at(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (!isContinuation(at(i)))
            return 0;
    return length;
}

char32_t decodeSequence(std::string_view bytes, std::size_t length) {
    auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    static constexpr unsigned char leadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t code = at(0) & leadMask[length];
    for (std::size_t i = 1; i < length; ++i)
        code = (code << 6) | (at(i) & 0x3F);
    return code;
}

void appendUtf16(std::u16string& out, char32_t code) {
    if (code < 0x10000) {
        out += static_cast<char16_t>(code);
        return;
    }
    code -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (code >> 10));
    out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
}

void appendUtf8(std::string& out, char32_t code) {
    auto put = [&](unsigned value) { out += static_cast<char>(value); };
    if (code < 0x80) {
        put(code);
    } else if (code < 0x800) {
        put(0xC0 | (code >> 6));
        put(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        put(0xE0 | (code >> 12));
        put(0x80 | ((code >> 6) & 0x3F));
        put(0x80 | (code & 0x3F));
    } else {
        put(0xF0 | (code >> 18));
        put(0x80 | ((code >> 12) & 0x3F));
        put(0x80 | ((code >> 6) & 0x3F));
        put(0x80 | (code & 0x3F));
    }
}

bool isHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool isLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}
bool isEscapedByte(char16_t unit) {
    return unit >= 0xDC80 && unit <= 0xDCFF;
}

std::string encode(std::u16string_view text, bool restoreEscapedBytes) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (isHighSurrogate(unit) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            const char32_t code = 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            appendUtf8(out, code);
            ++i;
        } else if (restoreEscapedBytes && isEscapedByte(unit)) {
            out += static_cast<char>(unit - kEscapeBase);
        } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
            appendUtf8(out, kReplacement);
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

std::size_t terminatedLength(LPCWSTR text) {
    std::size_t length = 0;
    while (text[length] != 0)
        ++length;
    return length;
}

// Copies a converted text into a Windows-style destination buffer.
template <typename Char, typename Text>
int copyOut(const Text& converted, Char* dst, int dstSize) {
    const auto needed = static_cast<int>(converted.size());
    if (dstSize == 0)
        return needed;
    if (dst == nullptr || dstSize < needed)
        return 0;
    std::memcpy(dst, converted.data(), converted.size() * sizeof(Char));
    return needed;
}

} // namespace

std::u16string fromUtf8(std::string_view bytes) {
    std::u16string out;
    out.reserve(bytes.size());
    while (!bytes.empty()) {
        const std::size_t length = validSequenceLength(bytes);
        if (length == 0) {
            out += static_cast<char16_t>(kEscapeBase + static_cast<unsigned char>(bytes[0]));
            bytes.remove_prefix(1);
        } else {
            appendUtf16(out, decodeSequence(bytes, length));
            bytes.remove_prefix(length);
        }
    }
    return out;
}

std::string toUtf8(std::u16string_view text) {
    return encode(text, true);
}

std::string toValidUtf8(std::u16string_view text) {
    return encode(text, false);
}

int WideCharToMultiByte(UINT codePage, DWORD, LPCWSTR src, int srcLength, LPSTR dst, int dstSize,
                        LPCSTR, BOOL* usedDefault) {
    if (usedDefault != nullptr)
        *usedDefault = FALSE;
    if (codePage != CP_UTF8 || src == nullptr || srcLength < -1 || dstSize < 0)
        return 0;
    const std::size_t length =
        srcLength == -1 ? terminatedLength(src) + 1 : static_cast<std::size_t>(srcLength);
    return copyOut(toUtf8(std::u16string_view(src, length)), dst, dstSize);
}

int MultiByteToWideChar(UINT codePage, DWORD, LPCSTR src, int srcLength, LPWSTR dst, int dstSize) {
    if (codePage != CP_UTF8 || src == nullptr || srcLength < -1 || dstSize < 0)
        return 0;
    const std::size_t length =
        srcLength == -1 ? std::strlen(src) + 1 : static_cast<std::size_t>(srcLength);
    return copyOut(fromUtf8(std::string_view(src, length)), dst, dstSize);
}
