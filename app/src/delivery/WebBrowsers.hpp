#pragma once

#include <string_view>

namespace marlet {

// The web browsers whose top page document, when it holds the focus, counts as a page without a field.
namespace WebBrowsers {

// Compared without regard to case.
bool contains(std::string_view bundleIdentifier);

} // namespace WebBrowsers
} // namespace marlet
