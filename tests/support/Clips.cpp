#include "tests/support/Clips.h"

#include "platform/text.h"

namespace clips {

std::string path(const std::string& name) {
    return std::string(QUORVID_CLIPS_DIR) + "/" + name;
}

std::u16string widePath(const std::string& name) {
    return fromUtf8(path(name));
}

} // namespace clips
