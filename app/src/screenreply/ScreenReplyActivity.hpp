#pragma once

#include <optional>

namespace marlet {

// The waiting card of a quick action or screen reply. Main thread.
class ScreenReplyActivity {
public:
    static ScreenReplyActivity& shared();

    // Who holds the card.
    enum class Owner { quickAction, screenReply };

    // Whether a request holds the card.
    bool hasOwner() const;
    std::optional<Owner> owner() const { return owner_; }
    // A newer request takes the card over.
    void begin(Owner owner);
    // Ends the card when that owner still holds it.
    void end(Owner owner);

private:
    std::optional<Owner> owner_;
};

} // namespace marlet
