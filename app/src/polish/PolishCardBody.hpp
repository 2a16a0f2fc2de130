#pragma once

#include "common/InterfaceText.hpp"
#include "platform/ui/View.hpp"
#include "polish/PolishDiff.hpp"

#include <optional>
#include <string>
#include <vector>

namespace marlet {

// The polish card's content: the title, a note or the changed words (before struck through, an
// arrow, after), how many more there were, the summary of the other changes and the undo hint, on
// the design kit's water backdrop in the environment's colour scheme.
struct PolishCardBody {
    std::optional<InterfaceText> note{};
    std::vector<PolishDiff::Edit> words{};
    int more = 0;
    InterfaceText summary{};
    bool showsUndo = false;

    static constexpr double cornerRadius = 12;
    static constexpr double minimumWidth = 190;

    bool operator==(const PolishCardBody&) const = default;
    platform::ui::View body(platform::ui::Context& context) const;
};

} // namespace marlet
