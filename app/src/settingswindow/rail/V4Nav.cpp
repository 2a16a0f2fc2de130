#include "settingswindow/rail/V4Nav.hpp"

namespace marlet::V4Nav {
namespace {

V4NavItem item(V4Page page, V4Icon icon, std::string_view title) {
    return {page, icon, V4Text(title)};
}

} // namespace

const V4NavItem& home() {
    static const V4NavItem entry = item(V4Page::home, V4Icon::sun, "Home");
    return entry;
}

const std::vector<Section>& sections() {
    static const std::vector<Section> table{
        {std::nullopt,
         {item(V4Page::keys, V4Icon::kbd, "Keyboard shortcuts"),
          item(V4Page::history, V4Icon::clock, "History")}},
        {V4Text("Features"),
         {item(V4Page::dictation, V4Icon::wave, "Dictation"),
          item(V4Page::commands, V4Icon::bubble, "Voice commands"),
          item(V4Page::improve, V4Icon::wand, "Proofreading"),
          item(V4Page::layout, V4Icon::abc, "Layout auto-fix"),
          item(V4Page::meetings, V4Icon::video, "Meetings"),
          item(V4Page::awake, V4Icon::cup, "Keep Mac awake")}},
        {V4Text("Words & exceptions"),
         {item(V4Page::words, V4Icon::book, "Dictionary"),
          item(V4Page::exclusions, V4Icon::block, "Layout exceptions")}},
        {V4Text("App"),
         {item(V4Page::general, V4Icon::gear, "General"), item(V4Page::stats, V4Icon::chart, "Statistics"),
          item(V4Page::appearance, V4Icon::paint, "Appearance"),
          item(V4Page::privacy, V4Icon::lock, "Privacy")}},
    };
    return table;
}

} // namespace marlet::V4Nav
