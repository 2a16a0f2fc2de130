#include "polish/PunctuationMerge.hpp"

namespace marlet::PunctuationMerge {

// Least body: the merge is not built yet; it applies nothing and the text stays as sent.
Result merge(const std::string& sent, const std::string&, const std::optional<std::vector<std::string>>&,
             const std::optional<std::string>&, bool, bool, bool) {
    return {sent, 0, false};
}

} // namespace marlet::PunctuationMerge
