#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace marlet::tokenization {

// How a token list crosses the C interface: the token strings joined with single 0x1F bytes.
inline constexpr char kTokenSeparator = '\x1F';

// The pieces between separators; the empty string is no tokens, and empty pieces are tokens.
inline std::vector<std::string_view> splitTokenList(std::string_view list) {
    std::vector<std::string_view> tokens;
    if (list.empty()) {
        return tokens;
    }
    std::size_t start = 0;
    for (std::size_t end = list.find(kTokenSeparator); end != std::string_view::npos;
         end = list.find(kTokenSeparator, start)) {
        tokens.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    tokens.push_back(list.substr(start));
    return tokens;
}

template <typename Tokens> std::string joinTokenList(const Tokens& tokens) {
    std::string joined;
    bool first = true;
    for (const auto& token : tokens) {
        if (!first) {
            joined.push_back(kTokenSeparator);
        }
        joined.append(token);
        first = false;
    }
    return joined;
}

} // namespace marlet::tokenization
