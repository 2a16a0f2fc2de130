#include "common/V4Text.hpp"
#include "settings/kit/V4Badge2.hpp"
#include "settingswindow/pages/V4Pages.hpp"

namespace marlet {

// Resolved at each build, so a language change shows at the next one.
ui::View V4Pages::heroBadge(const V4Text& text, V4BadgeKind kind) const {
    return V4Badge2{kind, text, p};
}

ui::View V4Pages::localHeroBadge() const {
    return heroBadge(V4Text("on this Mac"), V4BadgeKind::local);
}

} // namespace marlet
