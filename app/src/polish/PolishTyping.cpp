#include "polish/PolishTyping.hpp"

namespace marlet::PolishTyping {

// Least body: typed edits are not built yet, so nothing is ever typed.
bool typePolishEdit(LayoutSwitcher&, const platform::AXElement&, const std::string&, std::int64_t, std::int64_t,
                    std::int64_t, const std::string&, const std::string&, std::string_view, int) {
    return false;
}

} // namespace marlet::PolishTyping
