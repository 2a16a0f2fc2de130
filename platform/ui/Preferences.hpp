#pragma once

#include "platform/ui/Attributes.hpp"

#include <memory>

namespace marlet::platform::ui {

class Node;

// The combined value of a preference key over a laid-out subtree, the node itself included, in tree
// order: the key's default reduced with every value the views hand up.
std::shared_ptr<void> reducePreference(Node& subtree, const PreferenceReader& reader);

} // namespace marlet::platform::ui
