// A fresh folder under the temporary directory, removed with everything in it
// when the object goes.
#pragma once

#include <string>

class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // The folder's path in bytes, without a trailing '/'.
    const std::string& path() const { return path_; }
    // path() + "/" + name.
    std::string at(const std::string& name) const;
    std::u16string wideAt(const std::string& name) const;

    // Creates a file with the given content (relative name, bytes).
    void writeFile(const std::string& name, const std::string& content = "x") const;
    void makeFolder(const std::string& name) const;

private:
    std::string path_;
};
