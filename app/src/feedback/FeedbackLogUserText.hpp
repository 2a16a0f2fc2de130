#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// The person's words out of the report's log lines, whichever version of the app wrote them. A line
// can hold them whatever the setting says now: it may have been on when the line was written, and a lost
// settings file leaves no line saying it went off. This version writes a text after its length and escaped
// (`Log::userText`), so the text gives way to its length whole. The versions before it wrote the text alone
// in plain brackets, whose end nothing marks: in a launch before the newest one, a line of an area that
// logged such words and holds a bracket that is neither a length note nor a known application's name loses
// everything from its first bracket to its end, and the lines after it that do not start with the log's own
// time and area go whole, as a line break in the text carried it on. The newest launch's lines are the
// running app's own.
//
// Lines oldest first, one reader per pass over them.
class FeedbackLogUserText {
public:
    // What a text the reader cannot bound is replaced by, to the end of its line.
    static constexpr std::string_view cut = "[…]";

    // Whether a bracket's inside is the app's own: an application's name.
    using IsAppName = std::function<bool(std::string_view inside)>;

    // `launches`: the launch lines among the lines the reader is given.
    FeedbackLogUserText(int launches, IsAppName isAppName);
    static int launchesIn(const std::vector<std::string>& lines);

    std::string withoutUserText(std::string_view line);

private:
    std::optional<std::size_t> plainBracketsStart(std::string_view line) const;

    IsAppName isAppName_;
    int earlierLaunches_; // launch lines still ahead of the line being read
    bool carriedOn_; // the line before, or the one the report left out, may have ended inside such a text
};

} // namespace marlet
