/*
 * Checks which of a set of known names are found in a line, and that longer names win over the
 * shorter ones inside them.
 */
#include "feedback/FeedbackNameFinder.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using platform::Text;

// The found names, as text.
std::vector<std::string> found(const FeedbackNameFinder& finder, const std::string& line) {
    // Ranges count UTF-16 units, so names are cut from this text before conversion to UTF-8.
    const std::u16string text = Text::toUtf16(line);
    std::vector<std::string> names;
    for (const auto& range : finder.find(text)) {
        names.push_back(Text::toUtf8(std::u16string_view(text).substr(range.location, range.length)));
    }
    return names;
}

TEST(FeedbackNameFinderTest, WholeNamesLongestFirstFromLeftToRight) {
    const FeedbackNameFinder finder({"Zoom", "Zoom Rooms", "Ёлка", "Rooms", "Q"});
    // A neighbouring letter, digit or underscore blocks a match, even a letter stored as a
    // surrogate pair; an emoji does not.
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"Zoom Rooms and Zoom", {"Zoom Rooms", "Zoom"}},
        {"éZoom Zoom_x Zoom2 xZoom", {}},
        {"(Zoom) «Ёлка»", {"Zoom", "Ёлка"}},
        {"Ёлкаа Zoom🎧", {"Zoom"}},
        {"𝐀Zoom Zoom𝐀 Zoom𐀀 𐀀Zoom", {}},
        {"Q or QQ", {"Q"}},
        {"zoom ZOOM", {}},
        {"", {}},
    };
    for (const auto& [line, names] : cases) {
        EXPECT_EQ(found(finder, line), names) << line;
    }
}

} // namespace
} // namespace marlet
