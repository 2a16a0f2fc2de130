#pragma once

#include "common/InterfaceText.hpp"

#include <cstddef>
#include <string>

namespace marlet::testing {

// Words a test shows as they stand, where the app holds a text as what makes it: "Rename"_words.
inline InterfaceText operator""_words(const char* words, std::size_t length) {
    return InterfaceText::verbatim(std::string(words, length));
}

} // namespace marlet::testing
