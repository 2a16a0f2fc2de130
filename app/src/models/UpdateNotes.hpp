#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// Release notes (HTML or Markdown) reduced to a few plain lines; nothing is rendered.
namespace UpdateNotes {

inline constexpr std::size_t maxLines = 4;
inline constexpr std::size_t maxLineLength = 160;

std::vector<std::string> plainText(std::string_view text, const std::optional<std::string>& format);
std::vector<std::string> displayLines(std::string_view text, const std::optional<std::string>& format);
std::string stripHTML(std::string_view text);
std::string stripMarkdownLinks(std::string_view text);
std::string shortened(std::string_view line);

} // namespace UpdateNotes
} // namespace marlet
