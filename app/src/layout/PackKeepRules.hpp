#pragma once

#include "layout/LayoutWordVerdict.hpp"
#include "layout/PackVerdict.hpp"

#include <string_view>

namespace marlet {

class LayoutPackContext;

namespace LayoutLanguagePacks {

// The tests of one judgement as the pack step assembles them for the switcher.
PackDecision packDecision(const LayoutPackContext& context);

// The pack step of the word evaluator, once per finished word: keeps the word, hands a conversion
// on to the correction delivery, or leaves it to the evaluator's own rules (not `decided`). With
// `recordContext`, a keep notes the word in the typing context. Its lines carry R68.
LayoutWordVerdict applyKeepRules(const LayoutPackContext& context, std::string_view word, bool recordContext);

} // namespace LayoutLanguagePacks
} // namespace marlet
