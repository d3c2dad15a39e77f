// Whole files as bytes, for tests that check a file to the byte.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

inline void putFile(const std::string &path, const std::string &bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string fileBytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
