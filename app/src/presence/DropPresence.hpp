#pragma once

#include "common/ScreenParametersResponder.hpp"
#include "platform/desktop/Screens.hpp"
#include "platform/desktop/Window.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/RunLoop.hpp"
#include "presence/DropPlacement.hpp"
#include "presence/DropPresenceView.hpp"
#include "presence/SolarPresenceMotion.hpp"
#include "presence/StatusItemPresenceAnchor.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace marlet {

// Where the drop shows: at a placement on every screen, nowhere, or under the status icon.
struct DropPresentationSource {
    enum class Kind { presence, hidden, statusItem };
    Kind kind = Kind::hidden;
    DropPlacement placement = DropPlacement::top; // for `presence`

    DropPlacement placementOrTop() const { return kind == Kind::presence ? placement : DropPlacement::top; }
    bool operator==(const DropPresentationSource& other) const {
        return kind == other.kind && (kind != Kind::presence || placement == other.placement);
    }
};

// The drop that shows what dictation does: one transparent, click-through window per screen (or one
// under the status icon), which of them animates, which are on screen and where. Main thread.
class DropPresence {
public:
    using StatusItemAnchorProvider = std::function<std::optional<StatusItemPresenceAnchor>()>;
    static constexpr double successDuration = SolarPresenceMotion::successDuration;
    static constexpr double anchorWatchInterval = 0.4;

    struct Slot {
        platform::Screen screen;
        std::shared_ptr<platform::Window> win;
        std::shared_ptr<DropPresenceView> view;
        std::string place;
        bool anchorVisible = true;
        bool shown = false;
    };

    static DropPresence& shared();
    DropPresence() = default;
    ~DropPresence();
    DropPresence(const DropPresence&) = delete;
    DropPresence& operator=(const DropPresence&) = delete;

    // The observers of screens, wake and the menu bar; without them the presence follows nothing.
    void observe();

    void apply(DropPlacement placement);
    void useStatusItem();
    void hide();
    void setState(DropState state, bool particleOnly, bool cloud);
    void setOnboardingWelcomeActive(bool active);
    bool onboardingWelcomeActive() const { return onboardingWelcomeActive_; }
    void bringToFront();
    // Orders every visible drop window front again, above a panel just shown.
    void raiseVisibleWindows();
    void rebuild();
    std::optional<std::size_t> slotUnderMouse() const;
    void checkAnchors();

    DropState state() const { return pending_; }
    bool isCloud() const { return cloud_; }
    const DropPresentationSource& source() const { return source_; }
    const std::vector<Slot>& slots() const { return slots_; }
    std::optional<std::size_t> liveIndex() const { return liveIdx_; }

    void setStatusItemAnchorProvider(StatusItemAnchorProvider provider) {
        anchorProvider_ = std::move(provider);
    }
    std::optional<StatusItemPresenceAnchor> statusItemAnchor() const {
        return anchorProvider_ ? anchorProvider_() : std::nullopt;
    }

private:
    Slot makeSlot(const platform::Screen& screen);
    void teardown();
    void refreshSlot(std::size_t index);
    void followStatusItem();
    void giveViewsState();
    bool computeAnchorVisible(const Slot& slot) const;

    std::vector<Slot> slots_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::shared_ptr<ScreenParametersResponder> screenResponder_;
    platform::NotificationCenter::Token obsScreens_;
    platform::NotificationCenter::Token obsWake_;
    platform::NotificationCenter::Token obsScreenWake_;
    std::shared_ptr<platform::Timer> barWatch_;
    std::shared_ptr<platform::WorkItem> successWork_;
    DropState pending_ = DropState::idle;
    bool particleOnly_ = false;
    bool cloud_ = false;
    bool onboardingWelcomeActive_ = false;
    std::optional<std::size_t> onboardingWelcomeIdx_;
    bool dictationOwnsPresentation_ = false;
    DropPresentationSource source_;
    std::optional<StatusItemPresenceAnchor> statusAnchor_;
    StatusItemAnchorProvider anchorProvider_;
    std::optional<std::size_t> liveIdx_;
};

} // namespace marlet
