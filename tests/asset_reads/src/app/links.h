// Methods named open are no file reads.
#pragma once

#include <string_view>

struct Links {
    bool open(std::string_view url);
};

inline bool follow(Links* urls, std::string_view url) { return urls->open(url); }
