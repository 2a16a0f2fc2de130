/*
 * Runs the life of the plate: an offer is shown, counts down by ticks and ends through close,
 * while a notice lives until its own deadline. The clock, the panel and the insertion come in as
 * functions, so this code holds only state and order. offer_ and noticeUntil_ say which of the two
 * is up, and state_ carries what the view draws. An accepted offer passes through deliver to
 * pasteRest, which checks the field again after a short delay before it uses the clipboard.
 */
#include "delivery/ReturnOfferPlate.hpp"

#include "accessibility/TextWriteOrigin.hpp"
#include "common/Localization.hpp"
#include "common/Log.hpp"
#include "delivery/DictationRemainder.hpp"
#include "delivery/NativeLiveTypingReceipt.hpp"
#include "delivery/Paste.hpp"
#include "delivery/ReturnOfferPlatePanel.hpp"
#include "input/SecureInput.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/runtime/Thread.hpp"

#include <algorithm>
#include <array>
#include <memory>

namespace marlet {
namespace {

constexpr double pasteAfterFocusDelay = 0.15;

// Indexed by the value of Close, so the order must match the enum: Close::timeout is 2 and gives
// "the 15 s ran out". A new reason needs its string at the same position, or both conversions
// below go wrong.
constexpr std::array<std::string_view, 11> closeRawValues = {
    "✕",
    "Esc",
    "the 15 s ran out",
    "«Insert»",
    "the dictation is inserted from the menu",
    "the tail reached its field by another path",
    "the dictation is gone from the history",
    "a new dictation started",
    "a later tail is offered instead",
    "the focus is not in the dictation's field",
    "no screen to show it on",
};

// Gives the plate a default constructor wired to the real clock, panel and inserter.
struct SharedPlate {
    ReturnOfferPlate plate{
        [] { return platform::Clock::active().uptime(); },
        [](ReturnOfferPlate& plate) { return ReturnOfferPlatePanel::shared().show(plate); },
        [] { ReturnOfferPlatePanel::shared().hide(); }, ReturnOfferPlate::deliver};
};

} // namespace

std::string_view ReturnOfferPlate::rawValue(Close reason) {
    return closeRawValues[static_cast<std::size_t>(reason)];
}

// An unknown string gives no reason; a known one is turned back by its position in the table.
std::optional<ReturnOfferPlate::Close> ReturnOfferPlate::closeFrom(std::string_view raw) {
    const auto it = std::ranges::find(closeRawValues, raw);
    return it == closeRawValues.end() ? std::nullopt
                                      : std::optional(static_cast<Close>(it - closeRawValues.begin()));
}

ReturnOfferPlate::ReturnOfferPlate(Clock clock, Presenter presenter, Dismisser dismisser, Inserter inserter)
    : clock_(std::move(clock)), presenter_(std::move(presenter)), dismisser_(std::move(dismisser)),
      inserter_(std::move(inserter)) {}

ReturnOfferPlate& ReturnOfferPlate::shared() {
    return platform::Platform::current().shared<SharedPlate>().plate;
}

void ReturnOfferPlate::show(const std::string& transcript, std::function<bool()> focused,
                            std::function<bool()> owned) {
    platform::assertMainThread();
    // Checked before anything changes, so a dictation without a remainder leaves a standing offer
    // or notice alone.
    const auto rest = DictationRemainder::rest(transcript);
    if (!rest) {
        Log::write("Return plate: the menu holds no remainder for this dictation; nothing shown");
        return;
    }
    if (offer_) {
        close(Close::replaced);
    }
    // A leftover deadline would make tick return early, and the new offer would neither count down
    // nor watch the focus.
    clearNotice();
    const auto characters = static_cast<std::int64_t>(platform::Text::graphemeCount(*rest));
    offer_ = Offer{transcript, characters, clock_(), std::move(focused), std::move(owned)};
    state_.modify([&](State& state) {
        state.characters = characters;
        state.remaining = 1.0;
    });
    // The presenter receives the plate itself, so offer_ and state_ must be filled before this
    // call.
    if (!presenter_(*this)) {
        close(Close::noScreen);
        return;
    }
    Log::write("Return plate: shown for " + std::to_string(characters) +
               " characters; closes by itself in 15 s");
}

void ReturnOfferPlate::closeOffer(Close reason, const std::optional<std::string>& transcript) {
    if (!offer_ || (transcript && *transcript != offer_->transcript)) {
        return;
    }
    close(reason);
}

bool ReturnOfferPlate::showNotice(const InterfaceText& text) {
    platform::assertMainThread();
    if (offer_) {
        return false;
    }
    state_.modify([&](State& state) { state.notice = text; });
    // Set before presenting, because clearNotice does nothing without a deadline and could not
    // undo a failed presentation.
    noticeUntil_ = clock_() + noticeSeconds;
    if (presenter_(*this)) {
        return true;
    }
    clearNotice();
    return false;
}

void ReturnOfferPlate::insert() {
    platform::assertMainThread();
    if (!offer_) {
        return;
    }
    if (offer_->owned && offer_->owned()) {
        // Copied first, since close destroys the offer that owns the string.
        const std::string transcript = offer_->transcript;
        close(Close::inserted);
        inserter_(transcript);
        return;
    }
    // The offer has to end before the notice, which showNotice refuses while an offer stands.
    close(Close::leftTheField);
    if (showRefusalNotice()) {
        Log::write(
            "Return plate: nothing inserted, the field changed; the notice says the text is in the menu");
    }
}

void ReturnOfferPlate::close(Close reason) {
    if (!offer_) {
        return;
    }
    // Reset before the dismisser runs, so a nested close finds no offer and returns.
    offer_.reset();
    dismisser_();
    const bool stays = reason != Close::inserted && reason != Close::insertedFromMenu;
    Log::write("Return plate: closed (" + std::string(rawValue(reason)) + ")" +
               (stays ? "; the text stays in the menu" : ""));
}

// A notice takes the whole tick. For an offer the focus is checked before the time, so one that
// lost its field on the last tick closes as leftTheField, not timeout. An empty focused function
// counts as lost focus.
void ReturnOfferPlate::tick() {
    const double now = clock_();
    if (noticeUntil_) {
        if (*noticeUntil_ <= now) {
            clearNotice();
        }
        return;
    }
    if (!offer_) {
        return;
    }
    if (!offer_->focused || !offer_->focused()) {
        close(Close::leftTheField);
        return;
    }
    const double elapsed = now - offer_->shownAt;
    // 3.75 s after showing, 0.75 remains; a late tick at 16 s is held at 0 and then closes the
    // offer.
    state_.modify([&](State& state) { state.remaining = std::max(1 - elapsed / offerSeconds, 0.0); });
    if (elapsed >= offerSeconds) {
        close(Close::timeout);
    }
}

void ReturnOfferPlate::clearNotice() {
    if (!noticeUntil_) {
        return;
    }
    noticeUntil_.reset();
    state_.modify([](State& state) { state.notice.reset(); });
    if (!offer_) {
        dismisser_();
    }
}

bool ReturnOfferPlate::showRefusalNotice() {
    return showNotice(TableText{"returnOffer.refused", "Не вставила: поле изменилось. Текст — в меню."});
}

void ReturnOfferPlate::deliver(const std::string& transcript) {
    DictationRemainder::noteInsertedFromMenu(transcript);
    // The transcript is captured by value because the caller's string may be gone when the delayed
    // paste runs.
    platform::DispatchQueue::main().asyncAfter(pasteAfterFocusDelay, [transcript] { pasteRest(transcript); });
}

// The focus may have moved during the delay, so the secure-input verdict and the text to insert
// are both worked out here, not carried over from the click.
void ReturnOfferPlate::pasteRest(const std::string& transcript) {
    if (SecureInput::writeVerdict() != SecureInput::WriteVerdict::allow) {
        Log::write(
            "⚠ paste from the return plate refused: possible password field; the text stays in the menu");
        return;
    }
    NativeLiveTypingReceipt::supersedePendingReturns(false);
    const auto text =
        DictationRemainder::textForPlateInsertion(transcript, DictationRemainder::focusedFieldReader());
    if (!text) {
        // False when another offer has appeared in the meantime; the log line is then skipped, as
        // no notice was seen.
        if (shared().showRefusalNotice()) {
            Log::write(
                "Return plate: nothing inserted, the field changed; the notice says the text is in the menu");
        }
        return;
    }
    Paste::ClipboardPasteOptions options;
    // Only the count is captured, so the callback does not depend on the local text.
    options.completion = [characters = platform::Text::graphemeCount(*text)](bool pasted) {
        if (pasted) {
            Log::write("Return plate: inserted " + std::to_string(characters) + " characters at the caret");
        }
    };
    Paste::pasteThroughClipboard(*text, TextWriteOrigin::history, std::move(options));
}

} // namespace marlet
