#pragma once

#include "platform/runtime/DispatchQueue.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace marlet {

// The small card that tells the person a hand-converted word went into the layout exceptions or
// came out of them: shown in the release application only, while `layoutExceptionCard` allows
// it, for 2.5 s; a newer card replaces the one on screen. Main thread, except `confirm`.
class LayoutExceptionCardController {
public:
    enum class Change { added, removed };

    // What the card shows.
    struct Card {
        std::string text;
        bool rightToLeft = false;
        bool operator==(const Card&) const = default;
    };

    static constexpr std::string_view settingKey = "layoutExceptionCard";
    double lifetime = 2.5;

    static LayoutExceptionCardController& shared();

    // The release application's identifier and the setting not false.
    static bool isEnabled();
    static std::string message(std::string_view word, Change change);
    // Any thread: schedules `show` on the main queue when the card is enabled.
    void confirm(std::string word, Change change);
    void show(std::string_view word, Change change);
    void hide();

    // The card on screen, if any.
    const std::optional<Card>& card() const { return card_; }

private:
    // Least body: the view layer is not there yet; the card is kept as its model, and the panel
    // that draws it comes with the view.
    std::optional<Card> card_;
    std::shared_ptr<platform::WorkItem> hideWork_;
};

} // namespace marlet
