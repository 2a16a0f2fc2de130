#pragma once

#include "common/V4Text.hpp"
#include "settings/V4Page.hpp"
#include "settings/kit/V4Icon.hpp"

#include <optional>
#include <vector>

namespace marlet {

// One entry of the settings rail: its page, icon and English title.
struct V4NavItem {
    V4Page page = V4Page::home;
    V4Icon icon = V4Icon::sun;
    V4Text en{""};
    bool operator==(const V4NavItem&) const = default;
};

// The rail's entries, built once on first use (any thread) and shared by every window: the fixed
// home entry, and the sections in order, the first one untitled. Account has no entry.
namespace V4Nav {

struct Section {
    std::optional<V4Text> title;
    std::vector<V4NavItem> items;
};

const V4NavItem& home();
const std::vector<Section>& sections();

} // namespace V4Nav
} // namespace marlet
