#pragma once

#include "design/V4Palette.hpp"
#include "platform/ui/Context.hpp"
#include "platform/ui/View.hpp"
#include "settings/V4State.hpp"
#include "settingswindow/PrefsState.hpp"
#include "settingswindow/rail/V4Nav.hpp"

#include <vector>

namespace marlet {

// The left column of the settings window: the search field in the title strip beside the window's
// buttons, the home row with its disclosure triangle, and either every section of entries filtered
// by the search (with "No results" when nothing matches) or, collapsed, a single "All settings"
// button. It keeps nothing of its own but focus and hover; entries whose feature this Mac cannot
// offer are never listed.
struct V4Rail {
    enum class Focus { search, disclosure };

    V4State* v4 = nullptr;
    PrefsState* st = nullptr;
    V4Palette p;

    // The entries of one section to list, in order: available, and matching the search.
    std::vector<V4NavItem> visibleItems(const std::vector<V4NavItem>& items) const;

    ui::View body(ui::Context& context) const;

private:
    ui::View list(ui::State<std::optional<Focus>> focus, ui::State<bool> disclosureHover,
                  ui::State<bool> inviteHover) const;
    ui::View homeRow(ui::State<std::optional<Focus>> focus, ui::State<bool> disclosureHover) const;
    ui::View disclosure(ui::State<std::optional<Focus>> focus, ui::State<bool> disclosureHover) const;
    std::vector<ui::View> sections() const;
    ui::View allSettings(ui::State<bool> inviteHover) const;
    ui::View searchField(ui::State<std::optional<Focus>> focus) const;
};

} // namespace marlet
