#pragma once

namespace marlet {

// The waiting card of a quick action or screen reply. Main thread.
class ScreenReplyActivity {
public:
    static ScreenReplyActivity& shared();

    // Whether a request holds the card.
    bool hasOwner() const;
};

} // namespace marlet
