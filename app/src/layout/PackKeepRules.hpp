#pragma once

#include "layout/LayoutSwitcher.hpp"
#include "layout/PackVerdict.hpp"

#include <string_view>

namespace marlet {

namespace LayoutLanguagePacks {

enum class KeepOutcome { converted, kept, pass };

// The tests of one judgement as the pack step assembles them for the switcher.
PackDecision packDecision(const LayoutPackContext& context);

// The pack step of the word evaluator, once per finished word: keeps the word, hands a conversion
// to the correction delivery, or passes it to the evaluator's own rules. Its lines carry R68.
KeepOutcome applyKeepRules(LayoutSwitcher& switcher, std::string_view word, bool recordContext,
                           const LayoutSwitcher::CorrectionDelivery& delivery);

} // namespace LayoutLanguagePacks
} // namespace marlet
