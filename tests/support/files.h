// Whole files as bytes, for tests that check a file to the byte, and a
// scratch folder of a test's own.
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

inline void putFile(const std::string &path, const std::string &bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A desktop entry of the type in an applications folder (a subfolder of
// the name made too); body holds the keys after Type.
inline void putDesktopEntry(const std::string &folder, const std::string &name, const std::string &body,
                            const std::string &type = "Application") {
    std::string file = folder + "/" + name;
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    putFile(file, "[Desktop Entry]\nType=" + type + "\n" + body);
}

inline std::string fileBytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A folder under /tmp that is gone, whatever a test left in it, when the
// object is: folders a test made read-only are opened up again first.
struct TempDir {
    std::string path;

    explicit TempDir(const std::string &what) {
        std::string pattern = "/tmp/forkopen-" + what + "-XXXXXX";
        if (!mkdtemp(pattern.data())) std::abort();
        path = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        for (auto it = std::filesystem::recursive_directory_iterator(path, ignored);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
            if (it->is_directory(ignored) && !it->is_symlink(ignored)) chmod(it->path().c_str(), 0700);
        chmod(path.c_str(), 0700);
        std::filesystem::remove_all(path, ignored);
    }
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    std::string operator/(const std::string &name) const { return path + "/" + name; }
};
