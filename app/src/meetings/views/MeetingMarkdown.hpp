#pragma once

#include "design/Water.hpp"
#include "platform/ui/Context.hpp"
#include "platform/ui/Text.hpp"

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// The small markdown of meeting notes, summaries, a transcript's tail and the live lines: one block
// per line, inline emphasis, code and links, time marks in the accent colour and asked-for words on
// an orange ground. Only web and mail links are live: a link the cloud model wrote to a file or an
// application is shown as its text.
namespace marlet::MeetingMarkdown {

struct Block {
    enum class Kind { heading, bullet, quote, meta, text };
    Kind kind = Kind::text;
    std::string text;
    bool operator==(const Block&) const = default;
};

std::vector<Block> parse(std::string_view text);
// A bullet that is a task ("[ ] …" open, "[x] …" done): whether it is done and its words; none for
// any other bullet.
struct Task {
    bool done = false;
    std::string text;
    bool operator==(const Task&) const = default;
};
std::optional<Task> task(std::string_view bullet);
// Without the spaces (any space separator) and tabs at both ends.
std::string trimmedLine(std::string_view line);
// Whether a link may open: https, http and mailto only.
bool isLiveLink(std::string_view destination);
std::vector<platform::ui::TextRun> inlineRuns(std::string_view text, const platform::ui::Font& font,
                                              const platform::ui::Color& color,
                                              const std::set<std::string>& highlight,
                                              const platform::ui::Color& chipColor);

} // namespace marlet::MeetingMarkdown

namespace marlet {

// The blocks of one text, stacked and selectable.
struct MeetingMarkdownView {
    std::string text;
    Water w;
    std::set<std::string> highlight;

    platform::ui::View body(platform::ui::Context& context) const;
};

} // namespace marlet
