#include "quick/FlyoutView.hpp"

#include "clipboard/ClipboardManager.hpp"
#include "clipboard/ClipboardMenuPolicy.hpp"
#include "common/Localization.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"

namespace marlet {

namespace ui = platform::ui;

namespace {

ui::View clipRow(const FlyoutView& flyout, const ClipboardItem& entry) {
    const auto& clips = flyout.state->clips.get();
    const bool selected = flyout.state->clipboardSelectionID.get() == entry.id;
    std::vector<ui::View> parts;
    if (auto number = flyout.clipboardNumberShortcuts ? ClipboardMenuPolicy::numberShortcut(entry.id, clips)
                                                      : std::nullopt) {
        parts.push_back(
            ui::Text(std::to_string(*number)).accessibilityIdentifier("clips.number." + entry.id));
    }
    parts.push_back(ui::Button(ui::Text(entry.text).lineLimit(1).truncationMode(ui::TruncationMode::tail),
                               [paste = flyout.clipboardPaste, entry] { paste(entry); })
                        .accessibilityIdentifier("clips.row." + entry.id));
    parts.push_back(ui::Spacer());
    auto* clipboard = flyout.clipboard;
    auto state = flyout.state;
    parts.push_back(ui::Button(ui::Text(entry.pinned ? "📌" : "📍"),
                               [clipboard, state, id = entry.id] {
                                   clipboard->togglePin(id);
                                   state->refresh();
                               })
                        .disabled(!clipboard->canPin(entry))
                        .accessibilityIdentifier("clips.pin." + entry.id));
    auto row = ui::HStack(std::move(parts));
    return selected ? row.accessibilityValue("selected") : row;
}

} // namespace

ui::View FlyoutView::body() const {
    std::vector<ui::View> rows;
    for (const ClipboardItem& entry : state->clips.get()) {
        rows.push_back(clipRow(*this, entry));
    }
    if (rows.empty()) {
        rows.push_back(ui::Text(Localization::string("menu.clipboard.empty", "пусто")));
    }
    rows.push_back(
        ui::Button(ui::Text(Localization::string("menu.clipboard.open", "Открыть историю буфера…")),
                   clipboardHistoryAction)
            .accessibilityIdentifier("clips.history"));
    return ui::VStack({.alignment = ui::HorizontalAlignment::leading}, std::move(rows))
        .frame(width, std::nullopt, ui::Alignment::topLeading());
}

} // namespace marlet
