#include "tests/support/ScratchFolder.h"

#include "platform/text.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

ScratchFolder::ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quorvid-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a scratch folder");
    path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string ScratchFolder::at(const std::string& name) const {
    return path_ + "/" + name;
}

std::u16string ScratchFolder::wideAt(const std::string& name) const {
    return fromUtf8(at(name));
}

void ScratchFolder::writeFile(const std::string& name, const std::string& content) const {
    std::ofstream(at(name), std::ios::binary) << content;
}

void ScratchFolder::makeFolder(const std::string& name) const {
    std::filesystem::create_directories(at(name));
}
