#pragma once

#include "platform/desktop/AXElement.hpp"
#include "platform/desktop/AXValue.hpp"
#include "platform/desktop/Geometry.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// The underlines of applied polish corrections and their undo: small panels over the field under
// each changed word, following their text while it moves, and a click on one (or Command-Option-Z
// for the newest) puts the person's own text back. Process-wide state; main thread only.
namespace PolishUnderline {

inline constexpr std::string_view settingKey = "polishUnderline";
inline constexpr std::size_t marksPerCorrection = 12;
inline constexpr std::size_t maxMarks = 200;
inline constexpr double refreshInterval = 0.25;
inline constexpr double visibleFor = 20;
inline constexpr std::int64_t followWithin = 64; // UTF-16 units either side of a mark's old place
inline constexpr double underhang = 5;           // points of panel below the text

// One underlined change; ranges are UTF-16 units of the field.
struct Mark {
    std::int64_t id = 0;
    platform::AXRange range;
    std::string text; // the corrected text at `range`
    std::string was;  // the person's text it replaced
    double born = 0;  // uptime; shared by the marks of one correction
    bool operator==(const Mark&) const = default;
};

// A changed stretch: its range in the corrected text and the matching range in the person's.
struct Change {
    platform::AXRange after;
    platform::AXRange before;
    bool operator==(const Change&) const = default;
};

// Underlines the word changes between the person's text and the correction now standing in the
// field from UTF-16 position `offset`.
void show(const platform::AXElement& element, std::int64_t offset, const std::string& before,
          const std::string& after);
// Stops the refresh, forgets the marks and the field, and takes every panel away.
void clear();
// Puts one mark's person's text back, through a range write only.
void undo(std::int64_t markID);
// Undoes the newest correction's leftmost mark.
void undoFreshest();
// Follows the marks' text in the field and places their panels; the timer's tick.
void refresh();
bool isEnabled();

// The word changes of a correction, whole words, in the order of the corrected text; changes of
// punctuation, letter case or ё alone are left out.
std::vector<Change> changes(std::string_view before, std::string_view after);
// The word (letters, digits, "-" and "'") at a UTF-16 position, clamped to the text.
std::optional<std::string> wordAround(std::string_view text, std::int64_t position);

// What tests and the scenes look at.
std::vector<Mark> marks();
std::optional<platform::AXElement> element();
bool isRefreshing();
// The panels on screen now, one per visible mark, in mark order.
struct ShownPanel {
    std::int64_t markID = 0;
    platform::Rect frame; // bottom-left screen coordinates
};
std::vector<ShownPanel> shownPanels();

} // namespace PolishUnderline
} // namespace marlet
