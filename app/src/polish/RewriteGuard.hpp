#pragma once

#include <string>
#include <string_view>

namespace marlet {

// Keeps a rewrite from changing what the person said: the rewritten text is checked against its
// source under a label, and the text to continue with is answered.
namespace RewriteGuard {

std::string guarded(const std::string& rewritten, const std::string& source, std::string_view label);

} // namespace RewriteGuard
} // namespace marlet
