// The generated test clips (scripts/make-clips).
#pragma once

#include <string>

namespace clips {

// The clip's path in UTF-8 bytes, as the file system spells it.
std::string path(const std::string& name);
// The same path as UTF-16, through the program's round-trip conversion.
std::u16string widePath(const std::string& name);

// Names of the clips.
inline const std::string kSixSeconds = "six.divx";
inline const std::string kTwoSeconds = "two.divx";
inline const std::string kTenSeconds = "ten.divx";
inline const std::string kVideoOnly = "video-only.divx";
inline const std::string kAudioOnly = "audio-only.divx";
inline const std::string kNonAscii = "Ünïcödé клип.divx";
inline const std::string kNotUtf8 = "bytes-\xff\xfe.divx";
inline const std::string kEmpty = "empty.divx";
inline const std::string kRandom = "random.divx";
inline const std::string kTruncated = "truncated.divx";

} // namespace clips
