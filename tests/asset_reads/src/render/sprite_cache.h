// Reads a sprite's file itself (no fopen( here: comments do not count).
#pragma once

#include <fstream>
#include <string>

inline std::string spriteBytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
