/*
 * Keeps the rail's entries in function-local statics, so the returned references stay valid while
 * the program runs. Home stands apart because V4Rail draws it in its own row, even when the list
 * is collapsed or filtered.
 */
#include "settingswindow/rail/V4Nav.hpp"

namespace marlet::V4Nav {
const V4NavItem& home() {
    static const V4NavItem entry = V4NavItem{V4Page::home, V4Icon::sun, V4Text("Home")};
    return entry;
}

// The order here is the order on screen. V4Rail identifies each row by its page, so a page should
// be listed once. A section without a title gets no heading, and one whose items are all filtered
// out disappears with its heading.
const std::vector<Section>& sections() {
    static const std::vector<Section> table{
        {std::nullopt,
         {V4NavItem{V4Page::keys, V4Icon::kbd, V4Text("Keyboard shortcuts")},
          V4NavItem{V4Page::history, V4Icon::clock, V4Text("History")}}},
        {V4Text("Features"),
         {V4NavItem{V4Page::dictation, V4Icon::wave, V4Text("Dictation")},
          V4NavItem{V4Page::commands, V4Icon::bubble, V4Text("Voice commands")},
          V4NavItem{V4Page::improve, V4Icon::wand, V4Text("Proofreading")},
          V4NavItem{V4Page::layout, V4Icon::abc, V4Text("Layout auto-fix")},
          V4NavItem{V4Page::meetings, V4Icon::video, V4Text("Meetings")},
          V4NavItem{V4Page::awake, V4Icon::cup, V4Text("Keep Mac awake")}}},
        {V4Text("Words & exceptions"),
         {V4NavItem{V4Page::words, V4Icon::book, V4Text("Dictionary")},
          V4NavItem{V4Page::exclusions, V4Icon::block, V4Text("Layout exceptions")}}},
        {V4Text("App"),
         {V4NavItem{V4Page::general, V4Icon::gear, V4Text("General")},
          V4NavItem{V4Page::stats, V4Icon::chart, V4Text("Statistics")},
          V4NavItem{V4Page::appearance, V4Icon::paint, V4Text("Appearance")},
          V4NavItem{V4Page::privacy, V4Icon::lock, V4Text("Privacy")}}},
    };
    return table;
}

} // namespace marlet::V4Nav
