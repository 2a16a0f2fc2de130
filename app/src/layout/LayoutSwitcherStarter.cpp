#include "layout/LayoutSwitcher.hpp"

namespace marlet {

// Least body: the starter proof of a short first word is not built yet; no check starts and the
// readings it would prove are none.
bool LayoutSwitcher::beginStarterCheck(const std::string&, const std::string&, BufStart, bool) {
    return false;
}
std::optional<std::string> LayoutSwitcher::shortWordReading(const std::string&, const std::string&) {
    return std::nullopt;
}
std::optional<std::string> LayoutSwitcher::soloLetterReading(const std::string&) {
    return std::nullopt;
}

} // namespace marlet
