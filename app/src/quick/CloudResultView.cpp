/*
 * Draws the result card as a column: header, text area, a warning and an edited row when they
 * apply, and the buttons. `body` works out the colours once from the colour scheme and hands them
 * to the row builders as one look. The builders read the published fields but do not write them:
 * clicks go out through the view's callbacks, and edits through the text view. The buttons are all
 * made by `resultButton`, which lays a native action over a drawn label.
 */
#include "quick/CloudResultView.hpp"

#include "common/Localization.hpp"
#include "design/F.hpp"
#include "design/MarletDialogControls.hpp"
#include "design/MarletTextPalette.hpp"
#include "design/Water.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Spinner.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"
#include "quick/CloudResultState.hpp"
#include "quick/CloudResultTextField.hpp"

namespace marlet {
namespace {

using ui::View;

// Built once per body and passed by reference, so the rows agree on the light or dark colours.
struct ResultCardLook {
    Water water;
    MarletTextPalette text;
};

ui::Shape resultCardCorner(double radius) {
    return ui::Shape::roundedRectangle(radius, ui::CornerStyle::continuous);
}

// `prominent` swaps the neutral fill and line for accent tints. The outline is an overlay, so it
// has to let clicks through to what lies under it.
View resultButtonFace(View content, const ResultCardLook& look, bool prominent) {
    const ui::Color fill = prominent ? look.water.accent().opacity(0.14) : look.water.hairline();
    const ui::Color line = prominent ? look.water.accent().opacity(0.34) : look.water.wash();
    return content.background(resultCardCorner(7).fill(fill))
        .overlay(resultCardCorner(7).stroke(line, {.lineWidth = 0.5}).allowsHitTesting(false))
        .contentShape(resultCardCorner(7));
}

View resultIconLabel(const std::string& symbol, const ResultCardLook& look, bool prominent) {
    return resultButtonFace(ui::Image::system(symbol)
                                .font(F::system12())
                                .foreground(prominent ? look.water.accent() : look.text.tint())
                                .frame(28, 24),
                            look, prominent);
}

// A pill is as wide as its symbol and title need, unlike the icon label with its fixed 28 by 24
// frame.
View resultPillLabel(const std::string& symbol, const InterfaceText& title, const ResultCardLook& look,
                     bool prominent) {
    std::vector<View> parts{ui::Image::system(symbol).font(F::system12())};
    // An empty title adds no part, so the symbol stands alone without the 5 point gap after it.
    if (!title.empty()) {
        parts.push_back(ui::Text(title).font(F::system12()));
    }
    return resultButtonFace(ui::HStack({.spacing = 5}, std::move(parts))
                                .foreground(prominent ? look.water.accent() : look.text.tint())
                                .padding({5, 10, 5, 10}),
                            look, prominent);
}

// The look takes no clicks and is hidden from accessibility; the native action over it takes both.
View resultButton(View label, const std::string& id, const std::string& title,
                  const std::function<void()>& action) {
    return label.allowsHitTesting(false).accessibilityHidden().overlay(
        View(MarletDialogNativeAction{id, title, action}));
}

View resultCardHeader(const CloudResultView& view, const CloudResultState& st, const ResultCardLook& look) {
    // Both texts share one line: the hint shows only while `meta` resolves to an empty string.
    const InterfaceText status = st.meta.get().resolved().empty() ? st.hint.get() : st.meta.get();
    // The dot changes from the accent to the warm colour while confirmation is needed. A status
    // too long for its line is shortened in the middle, so its start and end stay readable.
    View titles = ui::VStack(
        {.alignment = ui::HorizontalAlignment::leading, .spacing = 1},
        {ui::Text(st.title.get()).font(F::semibold14()).foreground(look.text.title()),
         ui::HStack({.spacing = 6},
                    {ui::Shape::circle()
                         .fill(st.needsConfirmation.get() ? look.water.warm() : look.water.accent())
                         .frame(7, 7)
                         .accessibilityIdentifier("cloud-result-status-dot"),
                     ui::Text(status)
                         .font(F::system12())
                         .foreground(look.text.secondary())
                         .lineLimit(1)
                         .truncationMode(ui::TruncationMode::middle)})});
    // The titles take their width before the spacer takes what is left.
    std::vector<View> row{titles.layoutPriority(1), ui::Spacer(0)};
    // Added after the spacer, so the spinner sits at the right, beside the close button.
    if (st.isStreaming.get()) {
        row.push_back(ui::Spinner().frame(16, 16).accessibilityIdentifier("cloud-result-spinner"));
    }
    // The button draws only a symbol, so this title serves both its native action and its help
    // text.
    const std::string cancelTitle = Localization::string("result.cancel", "Отмена");
    row.push_back(
        resultButton(resultIconLabel("xmark", look, false), "cloud-result-close", cancelTitle, view.cancel)
            .help(cancelTitle));
    return ui::HStack({.spacing = 8}, std::move(row));
}

View resultTextArea(CloudResultState& st, const ResultCardLook& look) {
    // The first frame stops the text at 620 points, and the second takes the rest of the width so
    // that the background spans the card. On a card 900 wide, with 14 points of padding at each
    // side, the area is 872 wide and the text at most 620. `cardHeight` is a lower bound only; the
    // area grows with the panel.
    return ui::ZStack(ui::Alignment::bottomTrailing(),
                      {View(CloudResultTextField{&st, look.water})
                           .frame({.maxWidth = 620})
                           .frame({.maxWidth = ui::infinity})
                           .frame({.minHeight = st.cardHeight.get(), .maxHeight = ui::infinity})})
        .background(resultCardCorner(10).fill(look.water.hairline()))
        .overlay(resultCardCorner(10).stroke(look.water.wash(), {.lineWidth = 0.5}).allowsHitTesting(false));
}

// The text wraps at the row's width but keeps its full height, so a long warning is not cut off.
// Top alignment holds the symbol at the first line.
View resultWarningRow(const CloudResultState& st, const ResultCardLook& look) {
    // The same flag colours the dot in the header, so both turn warm together.
    const ui::Color ink = st.needsConfirmation.get() ? look.water.warm() : look.text.secondary();
    return ui::HStack({.alignment = ui::VerticalAlignment::top, .spacing = 6},
                      {ui::Image::system("exclamationmark.triangle.fill").font(F::system11()),
                       ui::Text(st.warning.get()).font(F::system12()).fixedSize(false, true)})
        .foreground(ink)
        .accessibilityIdentifier("cloud-result-warning");
}

// Shown while `edited` is set. Besides the revert button, typing the delivered text back by hand
// also removes the row, since the text view then clears the flag.
View resultEditedRow(const CloudResultView& view, const ResultCardLook& look) {
    const InterfaceText revertTitle = TableText{"result.revert", "Вернуть исходный"};
    return ui::HStack({.spacing = 8},
                      {ui::Image::system("pencil").font(F::system11()).foreground(look.text.secondary()),
                       ui::Text(TableText{"result.edited", "текст изменён вручную"})
                           .font(F::system12())
                           .foreground(look.text.secondary()),
                       resultButton(ui::Text(revertTitle).font(F::system12()).foreground(look.water.accent()),
                                    "cloud-result-revert", revertTitle.resolved(), view.revert),
                       ui::Spacer(0)});
}

View resultActionsRow(const CloudResultView& view, const CloudResultState& st, const ResultCardLook& look) {
    // The leading spacer pushes the buttons to the right edge, where the primary one comes last.
    std::vector<View> row{ui::Spacer(0)};
    if (st.showsSettings.get()) {
        const InterfaceText title = TableText{"result.settings", "Настройки…"};
        row.push_back(resultButton(resultPillLabel("gearshape", title, look, false), "cloud-result-settings",
                                   title.resolved(), view.settings));
    }
    // One optional value serves both buttons, so at most one shows the checkmark. With `copy` set,
    // the copy button reads as copied while the primary one keeps its own title.
    const auto copied = st.copied.get();
    const InterfaceText copiedTitle = TableText{"result.copied", "Скопировано"};
    // `showsActions` hides the copy and primary buttons together; the settings button above does
    // not depend on it.
    if (st.showsActions.get() && st.showsSecondaryCopy.get()) {
        const bool mark = copied == CloudResultCopiedButton::copy;
        const InterfaceText title =
            mark ? copiedTitle : InterfaceText(TableText{"result.copy", "Копировать"});
        row.push_back(resultButton(resultPillLabel(mark ? "checkmark" : "doc.on.doc", title, look, false),
                                   "cloud-result-copy", title.resolved(), view.copy));
    }
    if (st.showsActions.get() && st.showsPrimaryAction.get()) {
        const bool mark = copied == CloudResultCopiedButton::primary;
        // The suffix is joined when the text is resolved, not here, so the title inside is
        // resolved at that same moment. It names the Command-Return that `CloudResultPanel::key`
        // maps to the primary key.
        const InterfaceText title =
            mark ? copiedTitle : InterfaceText::written([primary = st.primaryTitle.get()] {
                return primary.resolved() + "  ⌘↩";
            });
        row.push_back(resultButton(resultPillLabel(mark ? "checkmark" : "text.insert", title, look, true),
                                   "cloud-result-primary", title.resolved(), view.primary));
    }
    // While streaming the row keeps at least 28 points, even with no button in it; otherwise an
    // empty row may shrink to nothing.
    return ui::HStack({.spacing = 8}, std::move(row)).frame({.minHeight = st.isStreaming.get() ? 28.0 : 0.0});
}

} // namespace

View CloudResultView::body() const {
    CloudResultState& state = *st;
    const ResultCardLook look{Water(scheme == ui::ColorScheme::dark, MarletMaterialPalette::current(), false),
                              MarletTextPalette{scheme == ui::ColorScheme::dark}};
    std::vector<View> rows{resultCardHeader(*this, state, look), resultTextArea(state, look)};
    // Rows that do not apply are left out, not drawn empty, so the column adds no 10 point gap for
    // them.
    if (!state.warning.get().empty()) {
        rows.push_back(resultWarningRow(state, look));
    }
    if (state.edited.get()) {
        rows.push_back(resultEditedRow(*this, look));
    }
    rows.push_back(resultActionsRow(*this, state, look));
    // The order matters: the backdrop is laid before the clip, so it gets the round corners, and
    // the outline after it, so the outer half of the line is not cut away. The panel's own
    // background is clear, so nothing fills the corners behind the card.
    return ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 10}, std::move(rows))
        .padding({16, 14, 12, 14})
        .frame({.minWidth = 420})
        .background(look.water.backdrop(1))
        .clipShape(resultCardCorner(16))
        .overlay(resultCardCorner(16).stroke(look.water.fill(), {.lineWidth = 0.7}).allowsHitTesting(false));
}

} // namespace marlet
