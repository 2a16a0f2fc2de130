#pragma once

#include <cstdio>
#include <string>

namespace marlet::tools {

// printf-style formatting into a string (the compiler here has no <format>).
template <class... Args> std::string formatted(const char* format, Args... args) {
    int size = std::snprintf(nullptr, 0, format, args...);
    std::string out(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    std::snprintf(out.data(), out.size() + 1, format, args...);
    return out;
}

} // namespace marlet::tools
