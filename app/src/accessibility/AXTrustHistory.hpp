#pragma once

#include <optional>

namespace marlet {

// The last Accessibility trust state seen. Only a change from refused to granted counts as a grant:
// never the first observation, nor granted after granted.
struct AXTrustHistory {
    std::optional<bool> last;

    // Stores the state; true exactly when it turns a refusal into a grant.
    bool observe(bool trusted) {
        bool grant = last == false && trusted;
        last = trusted;
        return grant;
    }
};

} // namespace marlet
