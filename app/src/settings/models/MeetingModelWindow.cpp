/*
 * Offers the download of the speech model in a small panel and follows the transfer to its end.
 * The offer calls and showProgress() first fill the state and then call present(), which builds a
 * new panel and places it over the anchor window or in the screen corner. That order matters,
 * because width and place are read from the state. MeetingModelView draws what the state holds and
 * sends its buttons to the installer, whose phase changes return through handlePhase() into the
 * same state.
 */
#include "settings/models/MeetingModelWindow.hpp"

#include "common/AppLanguage.hpp"
#include "common/ByteCount.hpp"
#include "common/Localization.hpp"
#include "common/Log.hpp"
#include "common/V4Text.hpp"
#include "design/F.hpp"
#include "design/Water.hpp"
#include "models/DictationModelCopy.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"
#include "settings/OrbLogo.hpp"
#include "settings/models/ModelPanelPlacement.hpp"

#include <algorithm>

namespace marlet {
namespace {

using PhaseKind = MeetingModelInstaller::Phase::Kind;
using Phase = MeetingModelInstaller::Phase;

// Shared by both amounts in the progress line, so that they are formatted alike.
constexpr int windowByteStyle = 3;

// No phase and an idle phase both mean that the download is still to be offered. The missing phase
// lets an offer hide what the installer last reported, such as an old failure.
bool isOffer(const std::optional<Phase>& phase) {
    return !phase || phase->kind == PhaseKind::idle;
}

std::string progressText(const Phase& phase) {
    // An expected size below 1 means that the transfer has not given one, and the known download
    // size takes its place, so the line never reads "of 0".
    std::int64_t expected = phase.expected < 1 ? MeetingModelInstaller::downloadBytes : phase.expected;
    return Localization::format(
        "meeting.model.progress", "Загрузка: %1$@ из %2$@",
        {formatByteCount(phase.received, windowByteStyle), formatByteCount(expected, windowByteStyle)});
}

std::string statusLine(const MeetingModelWindowState& st) {
    const auto& phase = st.phase.get();
    // The functions below this check may dereference the phase, because a missing one has already
    // returned here.
    if (isOffer(phase)) {
        return st.reason.get().resolved();
    }
    switch (phase->kind) {
    case PhaseKind::downloading:
        return progressText(*phase);
    case PhaseKind::verifying:
        return Localization::string("prefs.model.verifying", "Проверяем загруженный файл…");
    case PhaseKind::ready:
        // The same download serves two purposes, and a set dictation language decides which of
        // them the finished text speaks of.
        return st.dictationLanguage.get()
                   ? V4Text("The model is in place — dictation in this language works.").resolved()
                   : Localization::string("meeting.model.ready",
                                          "Модель на месте — расшифровка встреч работает.");
    case PhaseKind::failed:
        return phase->reason.resolved();
    case PhaseKind::cancelled:
        return Localization::string("meeting.model.cancelled",
                                    "Загрузка остановлена. На диск ничего не записано.");
    // Idle has already been handled as an offer. The case is listed to complete the switch, and
    // the return after it gives the same text as an offer would.
    case PhaseKind::idle:
        break;
    }
    return st.reason.get().resolved();
}

// The small line under the buttons. Ready, failed and cancelled have none, since the status line
// already says it all.
std::optional<InterfaceText> detailLine(const MeetingModelWindowState& st) {
    const auto& phase = st.phase.get();
    bool dictation = st.dictationLanguage.get().has_value();
    if (isOffer(phase)) {
        // Dictation is tested before the waiting count: handlePhase() refreshes that count even
        // for a dictation download, and recordings would be the wrong subject there.
        if (dictation) {
            return V4Text("Until then, dictation keeps the current model.");
        }
        // With 2 recordings waiting the line names the number 2; with none it falls back to the
        // general sentence about recording without the model.
        if (st.waiting.get() >= 1) {
            return InterfaceText(
                TableText{"meeting.model.waitingRecordings",
                          "Записей без текста: %1$d. Текст появится сам, как только модель встанет."},
                {st.waiting.get()});
        }
        return TableText{"meeting.model.offer.detail",
                         "Запись встречи идёт и без модели — расшифровка появится, когда модель встанет."};
    }
    if (phase->kind == PhaseKind::downloading || phase->kind == PhaseKind::verifying) {
        if (dictation) {
            return V4Text("You can close this window — the download continues.");
        }
        return TableText{"meeting.model.busy.detail",
                         "Можно закрыть это окно — загрузка продолжится. Запись встреч работает."};
    }
    return std::nullopt;
}

std::string windowTitle(const MeetingModelWindowState& st) {
    // The dictation language, when set, makes this a window about that language; otherwise it is
    // about meetings.
    if (auto language = st.dictationLanguage.get()) {
        return DictationModelCopy::title(*language).resolved();
    }
    return Localization::string("meeting.model.title", "Расшифровка встреч");
}

// The bar's value: the fraction while downloading, full while verifying; none otherwise.
std::optional<double> barValue(const std::optional<Phase>& phase) {
    if (phase && phase->kind == PhaseKind::downloading) {
        // Passed on as reported; progressBar() limits it to the range from 0 to 1.
        return phase->fraction;
    }
    if (phase && phase->kind == PhaseKind::verifying) {
        return 1.0;
    }
    return std::nullopt;
}

ui::View progressBar(const Water& water, double value, double barWidth) {
    // At least 2 points are filled, so that a transfer that has just begun is visible. For a bar
    // of 300, a value of 0 gives 2, 0.5 gives 150 and 1.4 gives 300.
    double filled = std::max(2.0, barWidth * std::clamp(value, 0.0, 1.0));
    return ui::ZStack(
               ui::Alignment::leading(),
               {ui::Shape::capsule(ui::CornerStyle::continuous).fill(water.hairline()).frame(barWidth, 4),
                ui::Shape::capsule(ui::CornerStyle::continuous).fill(water.accent()).frame(filled, 4)})
        .accessibilityIdentifier("progress");
}

} // namespace

MeetingModelWindow& MeetingModelWindow::shared() {
    return platform::Platform::current().shared<MeetingModelWindow>();
}

InterfaceText MeetingModelWindow::dictationReason(const InterfaceText& question) {
    // Both sentences are resolved inside the closure, so they are put together in the same
    // language.
    return InterfaceText::written([question] {
        return question.resolved() + " " +
               V4Text("This language needs a Whisper model. Marlet downloads it once.").resolved();
    });
}

bool MeetingModelWindow::offerForMeetings(const InterfaceText& reason) {
    auto& installer = MeetingModelInstaller::shared();
    // A refused offer returns before anything is touched, so a panel already showing a transfer
    // keeps its state.
    if (installer.isBusy() || !installer.needsDownload()) {
        return false;
    }
    // Without an anchor, and with overSettings off, present() uses the corner and the narrower
    // panel.
    anchor_.reset();
    state.overSettings.set(false);
    state.dictationLanguage.set(std::nullopt);
    // Drops the callback of an earlier dictation offer; otherwise the end of a meeting download
    // would run it.
    onDictationReady_ = nullptr;
    state.phase.set(std::nullopt);
    state.reason.set(reason);
    state.waiting.set(static_cast<std::int64_t>(installer.waitingCount()));
    present();
    return true;
}

// Unlike the meeting offer, this one does not refuse while the installer is busy: it joins the
// transfer in progress and waits for the same ready phase.
void MeetingModelWindow::offerForDictation(const std::string& language, const InterfaceText& reason,
                                           std::shared_ptr<platform::Window> anchor,
                                           std::function<void()> onReady) {
    auto& installer = MeetingModelInstaller::shared();
    anchor_ = anchor;
    // Decided once, here. present() asks again whether the anchor is shown, but the width follows
    // this stored answer.
    state.overSettings.set(ModelPanelPlacement::isShown(anchor));
    state.dictationLanguage.set(language);
    state.reason.set(dictationReason(reason));
    state.waiting.set(0);
    // Replaces the callback of any earlier offer, so only the latest choice is carried out when
    // the model is ready.
    onDictationReady_ = std::move(onReady);
    // A running transfer appears at once with its phase. In any other case the phase is cleared,
    // so an earlier failure or cancellation does not stand in place of the offer.
    state.phase.set(installer.isBusy() ? std::optional(installer.phase()) : std::nullopt);
    present();
}

void MeetingModelWindow::showProgress() {
    auto& installer = MeetingModelInstaller::shared();
    // An idle installer has no progress to show, and the state stays as it was.
    if (installer.phase().kind == PhaseKind::idle) {
        return;
    }
    // The place is reset to the corner, but the dictation language, the reason and the callback
    // are kept, so a reopened panel still speaks of the same purpose.
    anchor_.reset();
    state.overSettings.set(false);
    state.phase.set(installer.phase());
    state.waiting.set(static_cast<std::int64_t>(installer.waitingCount()));
    present();
}

void MeetingModelWindow::present() {
    // The subscription is made at the first showing and then stays, whether or not a panel is
    // open. That is how a failure can bring back a panel that was closed.
    if (!subscribed_) {
        subscribed_ = true;
        // The installer's handler holds a weak pointer and so does not keep this object alive.
        // weak_from_this() is empty unless a shared_ptr owns the object, and phases would then go
        // nowhere.
        MeetingModelInstaller::shared().onPhase = [weak = weak_from_this()](const Phase& phase) {
            if (auto window = weak.lock()) {
                window->handlePhase(phase);
            }
        };
    }
    // Builds a fresh panel on each showing, because the width may differ from the last one. From
    // here on window_ is set and its size can be read.
    buildPanel();
    auto frame = window_->window().frame();
    const auto size = frame.size;
    auto anchor = anchor_.lock();
    std::optional<platform::Screen> screen;
    // The anchor is held weakly and may have closed or been hidden since the offer was made. The
    // screen then stays unset and the corner is used, as it is when the anchor's centre lies on no
    // screen.
    if (state.overSettings.get() && ModelPanelPlacement::isShown(anchor)) {
        auto a = anchor->frame();
        screen = platform::Desktop::current().screens().screenContaining(
            {a.origin.x + a.size.width / 2, a.origin.y + a.size.height / 2});
    }
    if (screen) {
        const auto& v = screen->visibleFrame;
        // A screen is set only after the anchor passed the check above, so the anchor can be read
        // here.
        auto a = anchor->frame();
        double x = a.origin.x + a.size.width / 2 - size.width / 2;
        // Centres on the anchor but keeps within the visible frame. For an anchor at 1000 with
        // width 600 and a panel of 500, x is 1050; on a screen from 0 to 1440 it is pulled back to
        // 940.
        x = std::min(std::max(x, v.origin.x), v.origin.x + v.size.width - size.width);
        double y = a.origin.y + a.size.height / 2 - size.height / 2;
        // The same limits, applied vertically.
        y = std::min(std::max(y, v.origin.y), v.origin.y + v.size.height - size.height);
        window_->window().setFrame({{x, y}, size});
        Log::write("model choice: download offer shown over Settings");
    } else {
        window_->window().setFrame({ModelPanelPlacement::cornerOrigin(size), size});
    }
    window_->window().orderFrontRegardless();
}

void MeetingModelWindow::buildPanel() {
    // Removes the previous panel first, so that two are never on screen together.
    close();
    // This object owns the panel, and the panel's view owns the closures below. A strong pointer
    // in them would close a circle and keep all of it alive. The view also points straight at the
    // state, which lives in this object.
    auto weak = weak_from_this();
    ui::View content = ui::View(MeetingModelView{&state,
                                                 [weak] {
                                                     if (auto window = weak.lock()) {
                                                         window->accept();
                                                     }
                                                 },
                                                 [] { MeetingModelInstaller::shared().cancel(); },
                                                 [weak] {
                                                     if (auto window = weak.lock()) {
                                                         // Closing the panel with no transfer running turns
                                                         // the offer down, so the callback is forgotten.
                                                         // During a transfer it is kept, and the dictation
                                                         // change still happens when the model is ready.
                                                         if (!MeetingModelInstaller::shared().isBusy()) {
                                                             window->onDictationReady_ = nullptr;
                                                         }
                                                         window->close();
                                                     }
                                                 }})
                           .layoutDirection(RTL::isActive() ? ui::LayoutDirection::rightToLeft
                                                            : ui::LayoutDirection::leftToRight);
    window_ =
        ModelPanelPlacement::makePanel(std::move(content), state.overSettings.get() ? wideWidth : width);
}

// Takes down the panel and nothing else: the state, the callback and a running transfer stay as
// they are.
void MeetingModelWindow::close() {
    if (window_) {
        window_->window().orderOut();
        window_.reset();
    }
}

// Serves both the first download and the retry button, so the purpose is read from the state again
// each time.
void MeetingModelWindow::accept() {
    auto& installer = MeetingModelInstaller::shared();
    installer.install(state.dictationLanguage.get() ? MeetingModelInstaller::Purpose::dictation
                                                    : MeetingModelInstaller::Purpose::meetings);
    // Takes over the phase the installer has after the call, so the panel need not wait for the
    // next report to leave the offer.
    state.phase.set(installer.phase());
}

void MeetingModelWindow::handlePhase(const Phase& phase) {
    // The state is updated first and whether or not a panel is open, so that code run below
    // already sees the new phase.
    state.phase.set(phase);
    state.waiting.set(static_cast<std::int64_t>(MeetingModelInstaller::shared().waitingCount()));
    switch (phase.kind) {
    case PhaseKind::ready:
        // The member is emptied before the call, so the callback runs once at most, and a new
        // offer made from inside it can store its own callback without losing it.
        if (auto ready = std::exchange(onDictationReady_, nullptr)) {
            ready();
        }
        platform::DispatchQueue::main().asyncAfter(closeAfterReady, [weak = weak_from_this()] {
            auto window = weak.lock();
            // Checked again after the delay. If a new offer has cleared the phase in the meantime,
            // the panel on screen is a different one and must stay.
            if (window && window->state.phase.get() && window->state.phase.get()->kind == PhaseKind::ready) {
                window->close();
            }
        });
        break;
    case PhaseKind::cancelled:
        // A cancelled download ends the dictation request too; a later download for another
        // purpose must not carry it out.
        onDictationReady_ = nullptr;
        break;
    case PhaseKind::failed:
        // Brings the panel back if it was closed during the transfer, since the failure would
        // otherwise go unseen. An open panel follows the state by itself. The callback is kept, so
        // a successful retry still completes the dictation change.
        if (!window_) {
            present();
        }
        break;
    case PhaseKind::downloading:
    // These phases need no more than the state update above.
    case PhaseKind::verifying:
    case PhaseKind::idle:
        break;
    }
}

ui::View MeetingModelView::body(ui::Context& context) const {
    Water water = Water::current(context.environment().colorScheme);
    const bool wide = st->overSettings.get();
    // The same choice between the two widths as in buildPanel(), so the content fills the panel
    // exactly.
    const double panelWidth = wide ? MeetingModelWindow::wideWidth : MeetingModelWindow::width;
    const auto& phase = st->phase.get();
    std::vector<ui::View> buttons;
    // Shared by the offer and the retry state; both put it after their main button.
    auto later = [&] {
        return ModelPanelPlacement::button(
            water, false, "clock", TableText{"meeting.model.offer.later", "Не сейчас"}, close, "later");
    };
    if (isOffer(phase)) {
        buttons.push_back(ModelPanelPlacement::button(
            water, true, "arrow.down.circle",
            InterfaceText(TableText{"meeting.model.offer.accept", "Скачать · %1$@"},
                          {MeetingModelInstaller::downloadSizeText()}),
            accept, "accept"));
        buttons.push_back(later());
    } else if (phase->kind == PhaseKind::downloading || phase->kind == PhaseKind::verifying) {
        buttons.push_back(ModelPanelPlacement::button(water, false, "stop.circle",
                                                      TableText{"meeting.model.stop", "Остановить"},
                                                      cancelTransfer, "stop"));
    } else if (phase->kind == PhaseKind::ready) {
        buttons.push_back(ModelPanelPlacement::button(water, true, "checkmark",
                                                      TableText{"common.ok", "Понятно"}, close, "ok"));
    } else {
        // Idle counts as an offer, so what reaches this branch is failed or cancelled. Retry uses
        // the same action as the first download.
        buttons.push_back(ModelPanelPlacement::button(water, true, "arrow.clockwise",
                                                      TableText{"meeting.model.retry", "Попробовать снова"},
                                                      accept, "retry"));
        buttons.push_back(later());
    }
    std::vector<ui::View> content = {
        ui::HStack({.spacing = 10},
                   {OrbLogo{26, true},
                    ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 2},
                               {ui::Text(InterfaceText::written([&] { return windowTitle(*st); }))
                                    .font(wide ? F::semibold17() : F::semibold13())
                                    .foreground(water.ink()),
                                ui::Text(InterfaceText::written([&] { return statusLine(*st); }))
                                    .font(F::system12())
                                    .foreground(water.ink3())
                                    .accessibilityIdentifier("status")
                                    .fixedSize(false, true)})
                        .layoutPriority(1),
                    ui::Spacer(8),
                    ui::Button(ui::Image::system("xmark").font(F::system11()).foreground(water.ink3()), close)
                        .accessibilityIdentifier("close")})};
    if (auto value = barValue(phase)) {
        // The 28 points are the two side paddings of 14, so the bar spans the content width
        // exactly. Phases without a value get no bar at all.
        content.push_back(progressBar(water, *value, panelWidth - 28));
    }
    content.push_back(ui::HStack({.spacing = 8}, std::move(buttons)));
    // Left out completely when there is no detail, so that no empty row adds spacing at the
    // bottom.
    if (auto detail = detailLine(*st)) {
        content.push_back(ui::Text(*detail)
                              .font(F::system11())
                              .foreground(water.ink3())
                              .accessibilityIdentifier("detail")
                              .fixedSize(false, true));
    }
    // The same shape clips the card and draws its border. The border covers the buttons and lets
    // clicks through.
    auto card = ui::Shape::roundedRectangle(16, ui::CornerStyle::continuous);
    return ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 10}, std::move(content))
        .padding({12, 14, 12, 14})
        .frame({.minWidth = panelWidth, .maxWidth = panelWidth, .alignment = ui::Alignment::leading()})
        .background(water.backdrop(1))
        .clipShape(card)
        .overlay(card.strokeBorder(water.fill(), {.lineWidth = 0.5}).allowsHitTesting(false));
}

} // namespace marlet
