#pragma once

#include "onboarding/magic/MagicGuidance.hpp"
#include "onboarding/magic/MagicScene.hpp"
#include "platform/ui/View.hpp"

#include <functional>
#include <optional>

namespace marlet {

// The magic scene's overlay: the title card and the skip button, shown as its guidance says. Frames
// are in points with the origin at the bottom left, as the scene's window lays them out. Main thread.
class MagicHUD {
public:
    static constexpr double fadeDuration = 0.24;

    struct Layout {
        platform::Rect card;
        // Inside the card.
        platform::Rect title;
        platform::Rect body;
        platform::Rect skip;
    };

    MagicHUD(platform::Size bounds, bool showsSkipWithHint, MagicGuidance guidance,
             std::optional<platform::Rect> inlineSkipFrame);

    // Once a frame; `now` on the runtime clock drives the fades.
    void update(const MagicScene& scene, double now);
    // Whether a point falls on the skip button rather than through to the scene below.
    bool hitTest(platform::Point point) const;
    Layout layout() const;
    platform::ui::View view() const;

    std::function<void()> onSkip;
    // Told whenever what `view()` draws changed.
    std::function<void()> onChange;

    bool hintVisible() const { return hintVisible_; }
    double cardAlpha() const { return cardAlpha_; }
    double buttonAlpha() const { return buttonAlpha_; }
    bool buttonHidden() const { return buttonHidden_; }
    bool cardHidden() const { return cardHidden_; }
    bool titleHidden() const { return titleHidden_; }

private:
    struct Fade {
        double start;
        double cardFrom, cardTo;
        double buttonFrom, buttonTo;
        bool hidesButton;
    };
    void showHint(double now);
    void hideHint(double now);
    void advanceFade(double now);
    void changed() const;
    platform::ui::View card(const Layout& frames) const;
    platform::ui::View skipButton(const Layout& frames) const;

    platform::Size bounds_;
    std::optional<platform::Rect> inlineSkipFrame_;
    MagicGuidance guidance_;
    bool showsSkipWithHint_;
    bool hintVisible_ = false;
    double cardAlpha_ = 1;
    double buttonAlpha_ = 1;
    bool buttonHidden_ = false;
    bool cardHidden_ = false;
    bool titleHidden_ = false;
    bool inlineSkip_ = false;
    std::optional<Fade> fade_;
};

} // namespace marlet
