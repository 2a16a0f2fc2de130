#pragma once

#include "settings/V4Page.hpp"
#include "settingswindow/rail/V4Nav.hpp"

#include <map>
#include <string>
#include <string_view>

namespace marlet {

// The rail's search: an entry matches when its Russian title, its English title, its title in the
// interface language or its page's keywords contain the search text, trimmed of spaces and tabs
// (line breaks stay), lower-cased without a locale, or else with the interface language's (the Turkish
// dotted capital I). A blank search matches everything; the home keywords stand for the home row.
namespace V4Search {

// Russian and English words per page, built once on first use (any thread); a page without any has
// none in the map.
const std::map<V4Page, std::string>& keywords();

bool matches(const V4NavItem& item, std::string_view query);
// The home keywords hold the search text (the title "Home" itself does not count); a blank search
// never matches.
bool homeMatches(std::string_view query);

} // namespace V4Search
} // namespace marlet
