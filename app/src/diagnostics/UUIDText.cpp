#include "diagnostics/UUIDText.hpp"

#include <cctype>

namespace marlet {

std::optional<std::string> canonicalUUIDText(std::string_view text) {
    if (text.size() != 36) {
        return std::nullopt;
    }
    std::string canonical(text);
    for (std::size_t i = 0; i < canonical.size(); ++i) {
        auto c = static_cast<unsigned char>(canonical[i]);
        bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? c != '-' : std::isxdigit(c) == 0) {
            return std::nullopt;
        }
        canonical[i] = static_cast<char>(std::tolower(c));
    }
    return canonical;
}

} // namespace marlet
