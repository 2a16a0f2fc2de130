/*
 * Lays out the sheet that lists speech recognition models and lets the user download, choose or
 * delete them. body reads the shared state and builds a row for each stored item with managerRow,
 * then adds progress, error and footer lines as the state calls for them. ModelManagerRows decides
 * which buttons a row has and what they say, while the sheet's callbacks do the work. A refresh
 * session kept in the view's state is told when the sheet appears and disappears, and its activity
 * drives the spinner.
 */
#include "settingswindow/models/V4ModelManager.hpp"

#include "common/V4Text.hpp"
#include "design/MarletDialogProgressBar.hpp"
#include "design/V4Font.hpp"
#include "models/ModelManagerRows.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ForEach.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Spinner.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"
#include "settings/kit/V4Badge2.hpp"
#include "settings/kit/V4ButtonStyle.hpp"
#include "settingswindow/models/V4ModelManagerRefresh.hpp"

#include <memory>
#include <optional>

namespace marlet {
namespace {

using RecognitionStorage::Item;

constexpr double scrollBarGutter = 12;

ui::View managerText(const InterfaceText& text, double size, ui::FontWeight weight, ui::Color color) {
    return V4Font::styled(ui::Text(text), {.size = size, .weight = weight}).foreground(color);
}

// A progress bar with its label beneath, shared by the two kinds of progress that body can show.
ui::View progressLine(const V4Palette& p, double fraction, const InterfaceText& label) {
    return ui::VStack(
        {.alignment = ui::HorizontalAlignment::leading, .spacing = 4},
        {ui::View(MarletDialogProgressBar{MarletDialogProgress::of(fraction), p.line(), p.acc()}),
         managerText(label, 12, ui::FontWeight::regular, p.sec())});
}

// Builds the text column and the buttons of one item. Either button may be missing, and the button
// column is then simply shorter or empty.
ui::View managerRow(const V4ModelManager& sheet, const Item& item, const ModelManagerRows::Actions& actions) {
    const V4Palette& p = sheet.p;
    const InterfaceText status = ModelManagerRows::statusLine(item);
    std::vector<ui::View> buttons;
    // No value means no button at all, whereas a button that is not enabled is still drawn, dimmed
    // and unresponsive.
    if (auto first = ModelManagerRows::firstButton(item, actions)) {
        // Both branches are wrapped in std::function so that the conditional has one type. The
        // second reads item.modelID without a check, so a first button of any kind other than
        // download must come with a model ID. The ID is copied into the closure, which can then
        // outlive the item.
        auto action =
            first->kind == ModelManagerRows::FirstButton::download
                ? std::function<void()>(sheet.downloadBridge)
                : std::function<void()>([select = sheet.select, id = *item.modelID] { select(id); });
        buttons.push_back(ui::Button(managerText(ModelManagerRows::firstButtonTitle(first->kind), 12,
                                                 ui::FontWeight::regular, p.ink()),
                                     action, V4ButtonStyle{p, false})
                              .disabled(!first->enabled)
                              .opacity(first->enabled ? 1.0 : 0.4)
                              .accessibilityIdentifier("first-" + item.id));
    }
    // An optional bool with three outcomes: no value leaves the button out, false shows it dimmed
    // and disabled, true lets it be pressed.
    if (auto deletable = ModelManagerRows::deleteEnabled(item, actions)) {
        // The closure keeps its own copies of the callbacks and the item, because the list may be
        // rebuilt while the button is still on screen.
        buttons.push_back(ui::Button(
                              managerText(V4Text("Delete…"), 12, ui::FontWeight::regular, p.ink()),
                              [ask = sheet.ask, remove = sheet.remove, item] {
                                  // Removal needs the explicit answer "delete". Any other answer,
                                  // or a sheet without an ask callback, leaves the model alone.
                                  if (ask && ask(ModelManagerRows::deleteDialog(item)) == "delete") {
                                      remove(item.id);
                                  }
                              },
                              V4PlainButtonStyle{p})
                              .disabled(!*deletable)
                              .opacity(*deletable ? 1.0 : 0.4)
                              .help(status.resolved())
                              .accessibilityIdentifier("delete-" + item.id));
    }
    // The texts take the leading side and the buttons the trailing one, with a gap of at least 4
    // between them. A protected item has its status in the accent colour.
    return ui::HStack(
               {.spacing = 14},
               {ui::VStack(
                    {.alignment = ui::HorizontalAlignment::leading, .spacing = 4},
                    {managerText(InterfaceText::verbatim(item.title), 13, ui::FontWeight::semibold, p.ink()),
                     managerText(InterfaceText::written([&] { return ModelManagerRows::sizeLine(item); }), 12,
                                 ui::FontWeight::regular, p.sec()),
                     managerText(status, 11, ui::FontWeight::regular, item.protection ? p.acc() : p.sec())}),
                ui::Spacer(4),
                ui::VStack({.alignment = ui::HorizontalAlignment::trailing, .spacing = 6},
                           std::move(buttons))})
        .padding({12, 2, 12, 2});
}

} // namespace

ui::View V4ModelManager::body(ui::Context& context) const {
    // Made once for the life of the sheet.
    auto session = context.state(std::make_shared<V4ModelManagerRefresh>(*st, refresh)).get();
    const auto& items = st->modelStorageItems.get();
    // Read once for all rows, so every row's buttons are decided from the same values.
    ModelManagerRows::Actions actions{st->modelsEnabled.get(), st->nativePilotBusy.get(), st->modelID.get()};

    std::vector<ui::View> rows;
    // The item's own ID identifies its row, so a row keeps its identity when others are added or
    // removed. The thin line under each row is part of it and goes with it.
    for (const auto& item : items) {
        rows.push_back(
            ui::VStack({.spacing = 0}, {managerRow(*this, item, actions),
                                        ui::Shape::rectangle().fill(p.line()).frame(std::nullopt, 0.5)})
                .id(ui::Id(item.id)));
    }
    // The scroll view is the one part allowed to grow without bound, so it takes the height that
    // the lines around it leave within the fixed card.
    std::vector<ui::View> content = {
        ui::HStack({.alignment = ui::VerticalAlignment::center},
                   {managerText(V4Text("Speech recognition models"), 18, ui::FontWeight::bold, p.ink())
                        .layoutPriority(1),
                    ui::Spacer(),
                    ui::Button(ui::Image::system("xmark").font(ui::Font::system(12)), close)
                        .accessibilityLabel(V4Text("Close").resolved())
                        .accessibilityIdentifier("close")}),
        managerText(InterfaceText::written([&] { return ModelManagerRows::totalLine(items); }), 12,
                    ui::FontWeight::regular, p.sec()),
        // The rows keep clear of the scroll bar, which lies over the trailing edge.
        ui::ScrollView(
            ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 0}, std::move(rows))
                .padding({.trailing = scrollBarGutter}))
            .frame({.maxHeight = ui::infinity}),
    };
    // This progress and the one below are independent and can be shown together, each with its own
    // value and text.
    if (st->progressShown.get()) {
        content.push_back(progressLine(p, st->progressValue.get(), st->progressText.get()));
    }
    if (st->nativePilotBusy.get()) {
        content.push_back(progressLine(p, st->nativePilotProgress.get(), st->nativePilotStatus.get()));
    }
    if (!st->modelStorageError.get().empty()) {
        content.push_back(managerText(st->modelStorageError.get(), 12, ui::FontWeight::regular, p.warn()));
    }
    if (!st->footer.get().empty()) {
        content.push_back(managerText(st->footer.get(), 12, ui::FontWeight::regular, p.sec()));
    }
    std::vector<ui::View> bar;
    // The spinner comes and goes with the session's activity. The spacer after it is added in
    // either case, which keeps Done at the trailing edge.
    if (session->activity->isVisible.get()) {
        bar.push_back(ui::Spinner()
                          .frame(16, 16)
                          .accessibilityLabel(V4Text("Refreshing models").resolved())
                          .accessibilityIdentifier("refreshing"));
    }
    bar.push_back(ui::Spacer());
    bar.push_back(
        ui::Button(V4Font::styled(ui::Text(V4Text("Done")), {.size = 13, .weight = ui::FontWeight::semibold}),
                   close, V4ButtonStyle{p, true})
            .accessibilityIdentifier("done"));
    content.push_back(ui::HStack({}, std::move(bar)));

    // The padding is applied before the frame, so the card's width and height include the margin
    // of 22. The border is drawn on top and ignores hits, leaving clicks to the controls beneath
    // it.
    ui::View card =
        ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 14}, std::move(content))
            .padding(22)
            .foreground(p.ink())
            .frame(cardWidth, cardHeight)
            .background(ui::Shape::roundedRectangle(18, ui::CornerStyle::continuous).fill(p.pop()))
            .overlay(ui::Shape::roundedRectangle(18, ui::CornerStyle::continuous)
                         .strokeBorder(p.ctlLine(), {.lineWidth = 0.5})
                         .allowsHitTesting(false));
    // The dimmed rectangle fills the whole area behind the card and has no action of its own, so
    // in this view closing is left to the two buttons. Both lifecycle closures share ownership of
    // the session, which keeps it alive until disappeared has run.
    return ui::ZStack(ui::Alignment::center(),
                      {ui::Shape::rectangle()
                           .fill(ui::Color::hex(0x08141A, 0.3))
                           .frame({.maxWidth = ui::infinity, .maxHeight = ui::infinity}),
                       card})
        .onAppear([session] { session->appeared(); })
        .onDisappear([session] { session->disappeared(); });
}

} // namespace marlet
