#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet::platform::ui {

// A stretch of inline markdown with the marks it carries.
struct MarkdownRun {
    std::string text;
    bool emphasis = false;
    bool strong = false;
    bool code = false;
    std::optional<std::string> link{}; // the destination as written
    bool operator==(const MarkdownRun&) const = default;
};

// Inline markdown only: *emphasis* and _emphasis_, **strong** and __strong__, `code`, [text](link)
// and backslash escapes; a mark without its closing partner stays as typed, white space is kept as
// written and line breaks stay. None when the text is not UTF-8.
std::optional<std::vector<MarkdownRun>> parseInlineMarkdown(std::string_view text);

} // namespace marlet::platform::ui
