#pragma once

#include "platform/foundation/RawValues.hpp"

#include <array>
#include <optional>
#include <string_view>

namespace marlet {

// The pages of the settings window, in the rail's order; `account` is reached from elsewhere and has
// no rail entry.
enum class V4Page {
    home,
    keys,
    history,
    dictation,
    commands,
    improve,
    layout,
    meetings,
    awake,
    words,
    exclusions,
    general,
    stats,
    appearance,
    privacy,
    account,
};

inline constexpr platform::RawValues<V4Page, 16> v4PageNames{{{
    {V4Page::home, "home"},
    {V4Page::keys, "keys"},
    {V4Page::history, "history"},
    {V4Page::dictation, "dictation"},
    {V4Page::commands, "commands"},
    {V4Page::improve, "improve"},
    {V4Page::layout, "layout"},
    {V4Page::meetings, "meetings"},
    {V4Page::awake, "awake"},
    {V4Page::words, "words"},
    {V4Page::exclusions, "exclusions"},
    {V4Page::general, "general"},
    {V4Page::stats, "stats"},
    {V4Page::appearance, "appearance"},
    {V4Page::privacy, "privacy"},
    {V4Page::account, "account"},
}}};

constexpr std::string_view rawValue(V4Page page) {
    return v4PageNames.rawValue(page);
}

// Exactly the sixteen raw values; any other string is no page.
constexpr std::optional<V4Page> v4Page(std::string_view raw) {
    return v4PageNames.parse(raw);
}

constexpr std::array<V4Page, 16> allV4Pages() {
    std::array<V4Page, 16> pages{};
    for (std::size_t i = 0; i < pages.size(); ++i) {
        pages[i] = v4PageNames.table[i].first;
    }
    return pages;
}

} // namespace marlet
