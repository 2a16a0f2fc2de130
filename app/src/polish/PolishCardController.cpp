/*
 * Decides whether a polish or a note gets a card and keeps that card on screen for a limited time.
 * The show calls apply the setting, the show rule and the stage redirect on the caller's thread,
 * then hop to the main queue, where present replaces the panel and arms one delayed hide. The
 * panel and its pending hide are set and cleared together, so one card and one timer exist at
 * most. Calling present directly skips the setting and the stage.
 */
#include "polish/PolishCardController.hpp"

#include "accessibility/ComposeStage.hpp"
#include "common/Log.hpp"
#include "design/CornerCard.hpp"
#include "layout/RuForms.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/ui/HostingWindow.hpp"
#include "polish/PolishCardBody.hpp"
#include "polish/PolishSetting.hpp"

#include <algorithm>

namespace marlet {
namespace {

namespace ui = platform::ui;
using platform::Text;

// With `word` true this keeps the word edits, with false all the other kinds; the order of the
// edits is kept.
std::vector<PolishDiff::Edit> ofKind(const std::vector<PolishDiff::Edit>& edits, bool word) {
    std::vector<PolishDiff::Edit> picked;
    std::ranges::copy_if(edits, std::back_inserter(picked), [word](const PolishDiff::Edit& e) {
        return (e.kind == PolishDiff::Kind::word) == word;
    });
    return picked;
}

} // namespace

PolishCardController& PolishCardController::shared() {
    return platform::Platform::current().shared<PolishCardController>();
}

// The pending hide holds a bare `this`, so it must not fire once the controller is gone.
PolishCardController::~PolishCardController() {
    if (hideWork_) {
        hideWork_->cancel();
    }
}

void PolishCardController::show(const std::string& before, const std::string& after) {
    show(PolishDiff::edits(before, after));
}

void PolishCardController::show(const std::vector<PolishDiff::Edit>& edits) {
    if (!PolishSetting::isEnabled() || edits.empty()) {
        return;
    }
    // A card needs at least one known word form that was replaced by a different word. A replaced
    // word that is not in the list counts as a typo fix and does not open the card by itself.
    std::vector<PolishDiff::Edit> candidates;
    std::ranges::copy_if(edits, std::back_inserter(candidates), [](const PolishDiff::Edit& e) {
        return e.kind == PolishDiff::Kind::word && RuForms::contains(Text::lowercased(e.before));
    });
    if (candidates.empty()) {
        Log::write("polish/card: staying silent — visible in the text or a typo fix (" +
                   PolishDiff::summary(edits) + ")");
        return;
    }
    if (ComposeStage::isActive()) {
        stageLog_.push_back(PolishDiff::summary(candidates));
        Log::write("polish/card: card suppressed on the stand — " + std::to_string(candidates.size()) +
                   " word edits");
        return;
    }
    // The full list goes on, not just the candidates: one candidate opens the card, which then
    // lists typo fixes too and sums up the other kinds.
    platform::DispatchQueue::main().async([this, edits] { present(edits, std::nullopt, std::nullopt); });
}

void PolishCardController::showNote(const InterfaceText& text, bool brief) {
    if (!PolishSetting::isEnabled()) {
        return;
    }
    // The stage log gets the note's full words, the ordinary log only their length.
    if (ComposeStage::isActive()) {
        const std::string words = text.resolved();
        stageLog_.push_back(words);
        Log::write("polish/card: note suppressed on the stand (" +
                   std::to_string(Text::graphemeCount(words)) + " chars)");
        return;
    }
    const double shownFor = brief ? briefLifetime : lifetime;
    platform::DispatchQueue::main().async([this, text, shownFor] { present({}, text, shownFor); });
}

void PolishCardController::present(const std::optional<InterfaceText>& note, double shownFor) {
    present({}, note, shownFor);
}

void PolishCardController::present(const std::vector<PolishDiff::Edit>& edits,
                                   const std::optional<InterfaceText>& note, std::optional<double> shownFor) {
    // Hiding first also cancels the previous card's timer, which would otherwise take the new card
    // down too early.
    hide();
    const std::vector<PolishDiff::Edit> words = ofKind(edits, true);
    // With 8 word edits and 6 rows, 6 are listed and 2 are counted as more; with 3 word edits all
    // are listed and the rest is 0.
    const std::size_t listed = std::min(words.size(), maxRows);
    const PolishCardBody body{.note = note,
                              .words = {words.begin(), words.begin() + static_cast<std::ptrdiff_t>(listed)},
                              .more = static_cast<int>(words.size() - listed),
                              .summary = InterfaceText::written(
                                  [others = ofKind(edits, false)] { return PolishDiff::summary(others); }),
                              .showsUndo = !note};
    panel_ = showCornerCard(ui::View(body), PolishCardBody::cornerRadius, margin);
    hideWork_ = platform::WorkItem::make([this] { hide(); });
    platform::DispatchQueue::main().asyncAfter(shownFor.value_or(lifetime), hideWork_);
    Log::write(note ? std::string("polish/card: reason shown")
                    : "polish/card: " + std::to_string(edits.size()) + " corrections shown (" +
                          std::to_string(words.size()) + " words)");
}

// Each member is emptied before its old value is used, so a second call finds nothing to do. The
// exchanged pointer also keeps the work item alive through the cancel when the timer itself made
// this call.
void PolishCardController::hide() {
    if (hideWork_) {
        std::exchange(hideWork_, nullptr)->cancel();
    }
    if (panel_) {
        std::exchange(panel_, nullptr)->window().orderOut();
    }
}

} // namespace marlet
