/*
 * Draws the card that asks whether to download the voice model and reports the choice through a
 * single callback: true for download, false for later. The wording comes from the copy it is
 * given, and the body turns each fact into a tile, builds the two buttons and stacks them in a
 * column over the backdrop. The card has the fixed window size of the download prompt and is
 * clipped to rounded corners. It neither starts a download nor closes the window itself.
 */
#include "onboarding/views/OnboardingModelConsentView.hpp"

#include "common/AppIdentity.hpp"
#include "onboarding/views/OnboardingBackdrop.hpp"
#include "onboarding/views/OnboardingBrandMark.hpp"
#include "onboarding/views/OnboardingButtonStyles.hpp"
#include "onboarding/views/OnboardingFont.hpp"
#include "onboarding/views/OnboardingPrimaryAction.hpp"
#include "onboarding/views/OnboardingSupportingText.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"

namespace marlet {
namespace {

// Each tile may grow to any width, so the tiles share the row, and the trailing spacer keeps a
// short fact at the leading edge. The height of 66 is a minimum: a longer fact wraps and makes its
// tile taller. The symbol has a fixed width of 18 so that the text starts at the same place in
// each tile, however wide the glyph is.
ui::View consentFactTile(std::size_t index, const InterfaceText& fact, const OnboardingSkin& skin) {
    const Water plain = skin.plain();
    const ui::Shape shape = ui::Shape::roundedRectangle(15, ui::CornerStyle::continuous);
    return ui::HStack({.alignment = ui::VerticalAlignment::top, .spacing = 9},
                      {ui::Image::system(std::string(OnboardingModelConsentView::factSymbol(index)))
                           .font(OnboardingFont::icon())
                           .foreground(plain.accent2())
                           .frame(18, std::nullopt)
                           .accessibilityHidden(),
                       ui::Text(fact)
                           .font(OnboardingFont::label())
                           .foreground(skin.text().ink())
                           .fixedSize(false, true),
                       ui::Spacer(0)})
        .padding(12)
        .frame({.maxWidth = ui::infinity, .minHeight = 66, .alignment = ui::Alignment::topLeading()})
        .background(shape.fill(OnboardingSkin::cardFill(skin.dark, 0.86, 0.82).opacity(0.68)))
        .overlay(shape.stroke(plain.fill(), {.lineWidth = 0.8}).allowsHitTesting(false))
        .accessibilityIdentifier("onboarding-consent-fact-" + std::to_string(index));
}

} // namespace

// The symbol goes by position and not by content, so reordering the facts in the copy pairs them
// with other symbols. Indexes past the last symbol start over: 3 gives the download arrow again
// and 4 the lock. The returned view points at a string literal and stays valid after the call.
std::string_view OnboardingModelConsentView::factSymbol(std::size_t index) {
    constexpr std::string_view symbols[] = {"arrow.down.circle.fill", "lock.fill", "sparkles"};
    return symbols[index % 3];
}

ui::View OnboardingModelConsentView::body(ui::Context& context) const {
    const OnboardingSkin skin = OnboardingSkin::of(context.environment());
    const Water text = skin.text();
    // The buttons' closures copy this local and so do not hold on to the view, which may be gone
    // by the time a button is clicked.
    const auto answer = this->answer;

    std::vector<ui::View> facts;
    // The index both picks the symbol and ends the tile's accessibility identifier, so it has to
    // follow the order of the facts.
    for (std::size_t i = 0; i < copy.facts.size(); ++i) {
        facts.push_back(consentFactTile(i, copy.facts[i], skin));
    }
    // Escape counts as the later answer, so dismissing the card from the keyboard reports false
    // just as the button does.
    ui::View later = ui::Button(
                         ui::Text(copy.later), [answer] { answer(false); }, OnboardingQuietButtonStyle{text})
                         .keyboardShortcut(platform::KeyCode::escape)
                         .accessibilityIdentifier("onboarding-consent-later");
    ui::View download =
        ui::View(OnboardingPrimaryAction{copy.download, true, text, [answer] { answer(true); }, true})
            .accessibilityIdentifier("onboarding-consent-download");
    // The spacer between the facts and the buttons takes up the height left over in the fixed
    // window, which keeps the buttons at the bottom when the text is short.
    ui::View column =
        ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 0},
                   {ui::HStack({.spacing = 12}, {ui::View(OnboardingBrandMark{}),
                                                 ui::Text::verbatim(AppIdentity::current().name)
                                                     .font(OnboardingFont::brand())
                                                     .foreground(text.ink())}),
                    ui::Text(copy.title)
                        .font(OnboardingFont::title())
                        .foreground(text.ink())
                        .fixedSize(false, true)
                        .padding(ui::EdgeInsets{26, 0, 0, 0}),
                    OnboardingSupportingText(ui::Text(copy.body))
                        .foreground(text.ink3())
                        .padding(ui::EdgeInsets{12, 0, 0, 0}),
                    ui::HStack({.spacing = 9}, std::move(facts)).padding(ui::EdgeInsets{22, 0, 0, 0}),
                    ui::Spacer(14),
                    ui::HStack({.spacing = 16},
                               {ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 9},
                                           {later, ui::Text(copy.consequence)
                                                       .font(OnboardingFont::caption())
                                                       .foreground(text.ink3().opacity(0.85))
                                                       .fixedSize(false, true)}),
                                ui::Spacer(8), download})})
            .padding(ui::EdgeInsets{30, 36, 28, 36});
    const ui::Shape card = ui::Shape::roundedRectangle(cornerRadius, ui::CornerStyle::continuous);
    // The frame comes first so that the clip rounds the corners of the whole window. The outline
    // is added after the clip, which would otherwise cut off the part of the stroke lying outside
    // the edge. It covers the buttons as well, so it has to let clicks through.
    return ui::ZStack({ui::View(OnboardingBackdrop{skin, motionEnabled, false}), column})
        .frame(OnboardingModelDownloadPrompt::windowSize.width,
               OnboardingModelDownloadPrompt::windowSize.height)
        .clipShape(card)
        .overlay(card.stroke(skin.plain().fill(), {.lineWidth = 1}).allowsHitTesting(false));
}

} // namespace marlet
