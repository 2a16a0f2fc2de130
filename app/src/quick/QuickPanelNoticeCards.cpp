/*
 * Draws one clickable notice and carries out its step. The kind decides both halves: the look that
 * noticeLook() builds afresh for each body() call, and the branch that act() takes on a click. The
 * button keeps its own copy of the card, so a click acts with the kind, state and controller the
 * view was built from. Continuing the setup and updating close the panel before they act, while an
 * ended call leaves it open and rereads the recorder.
 */
#include "quick/QuickPanelNoticeCards.hpp"

#include "common/Localization.hpp"
#include "design/QuickPanelPrimitives.hpp"
#include "design/Water.hpp"
#include "meetings/capture/MeetingEndOffer.hpp"
#include "models/Updater.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"
#include "quick/QuickPanelController.hpp"
#include "quick/QuickPanelOnboarding.hpp"
#include "quick/QuickPanelRowActions.hpp"

namespace marlet {

namespace ui = platform::ui;

namespace {

// Holds what differs in appearance between the kinds, so that body() needs a single layout. An
// absent second text or identifier leaves that part out.
struct NoticeLook {
    std::string symbol;
    InterfaceText first;
    std::optional<InterfaceText> second;
    ui::Color colour;
    ui::Color fill;
    ui::Color outline;
    double outlineWidth = 0.5;
    std::optional<std::string> identifier;
};

NoticeLook noticeLook(QuickPanelNoticeCard::Kind kind, const Water& w, const QuickPanelState& state) {
    using Kind = QuickPanelNoticeCard::Kind;
    const bool dark = w.dark;
    const ui::Color accentFill = w.accent().opacity(dark ? 0.16 : 0.1);
    switch (kind) {
    case Kind::continueSetup:
        return {"arrow.up.left.and.arrow.down.right",
                TableText{"onboard.resume", "Продолжить настройку Marlet"},
                std::nullopt,
                dark ? ui::Color::rgb(0.667, 0.796, 0.91) : ui::Color::rgb(0.184, 0.416, 0.608),
                w.sky().opacity(dark ? 0.24 : 0.15),
                w.material.primaryEdge.opacity(dark ? 0.28 : 0.48),
                0.7,
                std::nullopt};
    case Kind::update:
        // An unknown version fills the placeholder with an empty string, so the card can still be
        // drawn.
        return {"arrow.down.circle",
                InterfaceText(TableText{"update.available", "Доступна Marlet %1$@"},
                              {state.updateVersion.get().value_or("")}),
                TableText{"update.download", "Скачать"},
                w.accent(),
                accentFill,
                w.accent().opacity(0.42),
                0.5,
                "quick-panel-update"};
    case Kind::callEnded:
        return {"phone.down",
                TableText{"meeting.callEnded", "Звонок завершён"},
                TableText{"meeting.callEnded.finish", "Завершить запись"},
                w.accent(),
                accentFill,
                w.accent().opacity(0.42),
                0.5,
                "quick-panel-call-ended"};
    }
    // Not reached for the three named kinds, which each return above; it gives other values an
    // empty look.
    return {};
}

} // namespace

// The setup and update kinds need a non-null controller, and the ended call needs a non-null
// state.
void QuickPanelNoticeCard::act() const {
    switch (kind) {
    case Kind::continueSetup:
        controller->close(false, "other");
        quickPanelOnboarding().resume();
        break;
    case Kind::update:
        controller->close(false, "other");
        Updater::shared().checkForUpdates();
        break;
    case Kind::callEnded:
        // Accept comes before the reread, so that the recorder is read after the request to
        // finish; the delayed second read catches a stop that takes a moment.
        MeetingEndOffer::shared().accept();
        QuickPanelRowActions::rereadMeetingRecording(state);
        break;
    }
}

ui::View QuickPanelNoticeCard::body(ui::Context& context) const {
    const double g = layout.geometryScale;
    const QuickPanelTypography type{layout.typographyScale};
    const Water w = Water::current(context.environment().colorScheme);
    const NoticeLook notice = noticeLook(kind, w, *state);
    // The ended call is held to one line and its words may shrink to 80 percent. The other kinds
    // give the first text layout priority 1 instead, which favours it over the second text when
    // width is short.
    const bool oneLine = kind == Kind::callEnded;
    const auto text = [&](const InterfaceText& words) {
        ui::View line = ui::Text(words).font(type.medium14());
        return oneLine ? line.lineLimit(1).minimumScaleFactor(0.8) : line;
    };
    std::vector<ui::View> parts{ui::Image::system(notice.symbol).font(type.regular13()),
                                oneLine ? text(notice.first) : text(notice.first).layoutPriority(1),
                                ui::Spacer(0)};
    if (notice.second) {
        parts.push_back(text(*notice.second));
    }
    parts.push_back(ui::Image::system("chevron.forward").font(type.medium11()));
    const auto shape = ui::Shape::roundedRectangle(11, ui::CornerStyle::continuous);
    ui::View label = ui::HStack({.spacing = 9 * g}, std::move(parts))
                         .foreground(notice.colour)
                         .padding(ui::EdgeInsets::horizontal(12 * g))
                         .frame({.maxWidth = ui::infinity, .minHeight = 42 * g})
                         .background(shape.fill(notice.fill))
                         .overlay(shape.strokeBorder(notice.outline, {.lineWidth = notice.outlineWidth}))
                         .contentShape(ui::Shape::rectangle());
    // Copies the card because the handler can run after this view value is gone. The copy shares
    // ownership of the state, but the controller stays a plain pointer and has to outlive the
    // button.
    ui::View button = ui::Button(std::move(label), [card = *this] { card.act(); });
    if (notice.identifier) {
        button = button.accessibilityIdentifier(*notice.identifier);
    }
    return button.padding({0, 8 * g, QuickPanelMetrics::k8 * g, 8 * g});
}

} // namespace marlet
