#include "polish/PolishCardController.hpp"

#include "accessibility/ComposeStage.hpp"
#include "common/AppLanguage.hpp"
#include "common/Log.hpp"
#include "design/ClickThroughPanel.hpp"
#include "layout/RuForms.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/ui/HostingWindow.hpp"
#include "platform/ui/Shape.hpp"
#include "polish/PolishCardBody.hpp"
#include "polish/PolishSetting.hpp"

#include <algorithm>

namespace marlet {
namespace {

namespace ui = platform::ui;
using platform::Text;

std::vector<PolishDiff::Edit> ofKind(const std::vector<PolishDiff::Edit>& edits, bool word) {
    std::vector<PolishDiff::Edit> picked;
    std::ranges::copy_if(edits, std::back_inserter(picked),
                         [word](const PolishDiff::Edit& e) { return (e.kind == PolishDiff::Kind::word) == word; });
    return picked;
}

// Bottom-right corner of the visible area of the screen under the pointer, `margin` in from both
// edges; (0, 0) with no screen at all.
platform::Point cardOrigin(platform::Size size) {
    auto& desktop = platform::Desktop::current();
    const platform::Point pointer = desktop.screens().flipped(desktop.inputEvents().mouseLocation());
    const auto screen = desktop.screens().screenContaining(pointer);
    if (!screen) {
        return {0, 0};
    }
    return {screen->visibleFrame.maxX() - size.width - PolishCardController::margin,
            screen->visibleFrame.minY() + PolishCardController::margin};
}

} // namespace

PolishCardController& PolishCardController::shared() {
    return platform::Platform::current().shared<PolishCardController>();
}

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
    std::vector<PolishDiff::Edit> candidates;
    std::ranges::copy_if(edits, std::back_inserter(candidates), [](const PolishDiff::Edit& e) {
        return e.kind == PolishDiff::Kind::word && RuForms::contains(Text::lowercased(e.before));
    });
    if (candidates.empty()) {
        Log::write("polish/card: staying silent — visible in the text or a typo fix (" + PolishDiff::summary(edits) +
                   ")");
        return;
    }
    if (ComposeStage::isActive()) {
        stageLog_.push_back(PolishDiff::summary(candidates));
        Log::write("polish/card: card suppressed on the stand — " + std::to_string(candidates.size()) + " word edits");
        return;
    }
    platform::DispatchQueue::main().async([this, edits] { present(edits, std::nullopt, std::nullopt); });
}

void PolishCardController::showNote(const std::string& text, bool brief) {
    if (!PolishSetting::isEnabled()) {
        return;
    }
    if (ComposeStage::isActive()) {
        stageLog_.push_back(text);
        Log::write("polish/card: note suppressed on the stand (" + std::to_string(Text::graphemeCount(text)) +
                   " chars)");
        return;
    }
    const double shownFor = brief ? briefLifetime : lifetime;
    platform::DispatchQueue::main().async([this, text, shownFor] { present({}, text, shownFor); });
}

void PolishCardController::present(const std::optional<std::string>& note, double shownFor) {
    present({}, note, shownFor);
}

void PolishCardController::present(const std::vector<PolishDiff::Edit>& edits, const std::optional<std::string>& note,
                                   std::optional<double> shownFor) {
    hide();
    const std::vector<PolishDiff::Edit> words = ofKind(edits, true);
    const std::size_t listed = std::min(words.size(), maxRows);
    const PolishCardBody body{.note = note,
                              .words = {words.begin(), words.begin() + static_cast<std::ptrdiff_t>(listed)},
                              .more = static_cast<int>(words.size() - listed),
                              .summary = PolishDiff::summary(ofKind(edits, false)),
                              .showsUndo = !note};
    auto content = ui::View(body)
                       .clipShape(ui::Shape::roundedRectangle(PolishCardBody::cornerRadius))
                       .layoutDirection(RTL::isActive() ? ui::LayoutDirection::rightToLeft
                                                        : ui::LayoutDirection::leftToRight);
    auto panel = ui::HostingWindow::make(clickThroughPanelOptions(), std::move(content),
                                         {.opaque = false, .backgroundColor = ui::Color::clear(), .hasShadow = true});
    const platform::Size size = panel->fittingSize();
    panel->window().setFrame({cardOrigin(size), size});
    panel->window().orderFrontRegardless();
    panel_ = std::move(panel);
    hideWork_ = platform::WorkItem::make([this] { hide(); });
    platform::DispatchQueue::main().asyncAfter(shownFor.value_or(lifetime), hideWork_);
    Log::write(note ? std::string("polish/card: reason shown")
                    : "polish/card: " + std::to_string(edits.size()) + " corrections shown (" +
                          std::to_string(words.size()) + " words)");
}

void PolishCardController::hide() {
    if (hideWork_) {
        std::exchange(hideWork_, nullptr)->cancel();
    }
    if (panel_) {
        std::exchange(panel_, nullptr)->window().orderOut();
    }
}

} // namespace marlet
