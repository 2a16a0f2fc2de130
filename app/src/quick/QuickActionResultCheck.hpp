#pragma once

#include "ai/ScreenCommandRoute.hpp"
#include "polish/RewriteGuard.hpp"
#include "quick/QuickActionTypes.hpp"

#include <expected>
#include <string>

namespace marlet {

// What a cloud answer must pass before the person sees it: the secrets its request hid go back where
// they can (QuickActionTransformResult::sent, the one reading of what was sent), a rewrite that does
// not look like the action's result is refused, and warnings are added where the person should look
// twice.
namespace QuickActionResultCheck {

// The change each action is meant to make.
RewriteGuard::Allowances allowances(QuickActionID action);
std::expected<QuickActionTransformResult, RewriteGuard::Rejection>
examine(const QuickActionTransformResult& answer, QuickActionID action, const std::string& selectionText);

} // namespace QuickActionResultCheck
} // namespace marlet
