#pragma once

#include "settings/home/V4HomeFeature.hpp"
#include "settings/home/V4HomeKeys.hpp"
#include "settings/home/V4HomeLayoutExample.hpp"
#include "settings/home/V4HomeLine.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace marlet {

// Every sentence the home page puts beside a feature, in the interface language: the list heading,
// each row's hint with its key, the demo area's description and settings link, the clipboard count
// and the line about fixing a word by hand.
namespace V4HomeCopy {

std::string features();
V4Text typeWithoutCheckingLayout();
std::string settingsLink(V4HomeFeature feature);
// The row's hint; `layoutOn` is whether layout correction runs, `example` the layout example if any.
V4HomeLine hint(V4HomeFeature feature, const V4HomeKeys& keys, bool layoutOn,
                const std::optional<V4HomeLayoutExample>& example);
std::string detail(V4HomeFeature feature, const V4HomeKeys& keys);
std::string onDemand();
std::string show(std::int64_t count);
std::string howAreYou();
// A shortcut's short label whose words never break apart.
std::string keyLabel(const ShortcutBinding& binding);
// "EN", "RU".
std::string languageBadge(std::string_view code);
// The language's own name in the interface language, first letter up; the code when it has none.
std::string languageName(std::string_view code);
std::string capitalizedFirst(std::string_view text);

} // namespace V4HomeCopy
} // namespace marlet
