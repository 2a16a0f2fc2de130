#pragma once

#include "presence/DropPresenceView.hpp"
#include "presence/StatusItemPresenceAnchor.hpp"

#include <functional>
#include <optional>

namespace marlet {

// The drop that stands for the app on a screen edge when the presence style is a drop. Main thread.
class DropPresence {
public:
    // Where the status icon is, for a drop that attaches to it; none while it cannot be attached to.
    using StatusItemAnchorProvider = std::function<std::optional<StatusItemPresenceAnchor>()>;

    static DropPresence& shared();
    void setState(DropState state, bool particleOnly, bool cloud);
    DropState state() const { return state_; }
    bool isCloud() const { return cloud_; }

    void setStatusItemAnchorProvider(StatusItemAnchorProvider provider) {
        anchorProvider_ = std::move(provider);
    }
    std::optional<StatusItemPresenceAnchor> statusItemAnchor() const {
        return anchorProvider_ ? anchorProvider_() : std::nullopt;
    }

private:
    DropState state_ = DropState::idle;
    bool cloud_ = false;
    StatusItemAnchorProvider anchorProvider_;
};

} // namespace marlet
