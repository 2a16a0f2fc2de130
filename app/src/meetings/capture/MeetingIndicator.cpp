/*
 * Shows a running recording in the status bar: a coloured dot, the elapsed time, and a menu to
 * stop, announce or reveal the files. show sets the state and starts a one-second timer, refresh
 * rebuilds the whole title from that state on each tick, and hide takes everything down. Events
 * such as an echo or an announcement just set a flag and call refresh, so the title has a single
 * source.
 */
#include "meetings/capture/MeetingIndicator.hpp"

#include "common/Localization.hpp"
#include "design/MarletDialog.hpp"
#include "meetings/MeetingCapture.hpp"
#include "meetings/capture/MeetingConsent.hpp"
#include "meetings/capture/MeetingStartRoute.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/Menu.hpp"
#include "platform/desktop/MenuItem.hpp"
#include "platform/desktop/StatusBar.hpp"
#include "platform/desktop/StatusItem.hpp"
#include "platform/desktop/Workspace.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/runtime/RunLoop.hpp"

#include <cmath>
#include <cstdio>

namespace marlet {
namespace {

using Run = platform::AttributedRun;

} // namespace

MeetingIndicator& MeetingIndicator::shared() {
    return platform::Platform::current().shared<MeetingIndicator>();
}

MeetingIndicator::MeetingIndicator() : MeetingIndicator(Effects::live()) {}

MeetingIndicator::MeetingIndicator(Effects effects) : effects_(std::move(effects)) {}

MeetingIndicator::~MeetingIndicator() {
    *alive_ = false;
    // The run loop may hold the timer as well, so releasing our reference alone need not stop it.
    if (timer_) {
        timer_->invalidate();
    }
}

std::string MeetingIndicator::elapsedText(double seconds) {
    // Fractions are cut, not rounded, and a negative or NaN duration becomes 0, so a clock set
    // back shows 0:00 rather than a minus sign.
    const long long whole = seconds > 0 ? static_cast<long long>(std::trunc(seconds)) : 0;
    char text[32];
    if (whole < 3600) {
        std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
    } else {
        // Hours appear from 3600 s on: 3725 s gives 1, 62 % 60 = 2 and 5, shown as 1:02:05, while
        // 3599 s is still 59:59.
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
    }
    return text;
}

platform::AttributedText MeetingIndicator::title(double seconds, bool micOnly, bool echoing, bool announced) {
    platform::AttributedText runs;
    // Orange marks either condition, but only micOnly adds words after the time; an echo is
    // explained in the menu instead.
    if (micOnly || echoing) {
        runs.push_back({.text = "◉ ", .size = 11, .colour = Run::Colour::orange});
    } else {
        runs.push_back({.text = "● ", .size = 11, .colour = Run::Colour::red});
    }
    // Digits of equal width keep the status item from shifting its neighbours as the seconds
    // change.
    runs.push_back({.text = elapsedText(seconds), .size = 11, .monospacedDigits = true});
    if (announced) {
        runs.push_back({.text = " ✓", .size = 10, .colour = Run::Colour::green});
    }
    if (micOnly) {
        runs.push_back({.text = " " + Localization::string("meeting.badge.miconly", "только я"),
                        .size = 10,
                        .colour = Run::Colour::orange});
    }
    return runs;
}

void MeetingIndicator::show(platform::Date started, bool micOnly) {
    started_ = started;
    micOnly_ = micOnly;
    // The announcement and echo marks belong to one recording, so a new one starts without them.
    announced_ = false;
    echoing_ = false;
    echoHint_.reset();
    // A second show without hide keeps the existing item and its menu; only the state and the
    // timer are renewed.
    if (!item_) {
        item_ = platform::Desktop::current().statusBar().statusItem(platform::StatusItem::variableLength);
        auto menu = platform::Menu::make();
        menu->addItem(
            platform::MenuItem::make(Localization::string("meeting.menu.stop", "Остановить запись встречи"),
                                     [this](platform::MenuItem&) { stopFromMenu(); }));
        menu->addItem(platform::MenuItem::separator());
        menu->addItem(platform::MenuItem::make(
            Localization::string("meeting.menu.announce", "Сообщить участникам о записи"),
            [this](platform::MenuItem&) { announce(); }));
        menu->addItem(platform::MenuItem::separator());
        menu->addItem(
            platform::MenuItem::make(Localization::string("meeting.menu.reveal", "Показать файлы записи"),
                                     [this](platform::MenuItem&) { revealFolder(); }));
        item_->setMenu(menu);
    }
    // Draws the title at once; the timer's first tick comes a second later.
    refresh();
    // The old timer must stop first, or two of them would go on refreshing the same title.
    if (timer_) {
        timer_->invalidate();
    }
    // The common modes let the clock go on while a menu is being tracked, when the default mode
    // alone would pause it.
    timer_ = platform::RunLoop::main().scheduleTimer(
        1.0, true,
        [alive = std::weak_ptr(alive_), this](platform::Timer&) {
            if (alive.lock()) {
                refresh();
            }
        },
        platform::RunLoopModes::common());
}

void MeetingIndicator::refresh() {
    if (!started_) {
        return;
    }
    // Presence is reported again on every tick, not only at the start. The effect is optional,
    // hence the check before calling it.
    if (effects_.presence) {
        effects_.presence(true);
    }
    const double elapsed = platform::Clock::active().now() - *started_;
    if (item_) {
        item_->button().setAttributedTitle(title(elapsed, micOnly_, echoing_, announced_));
    }
}

void MeetingIndicator::hide() {
    if (timer_) {
        timer_->invalidate();
        timer_.reset();
    }
    // With started_ empty, a refresh that still arrives returns early and cannot report presence
    // again after the false sent below.
    started_.reset();
    echoHint_.reset();
    echoing_ = false;
    if (item_) {
        platform::Desktop::current().statusBar().removeStatusItem(item_);
        item_.reset();
    }
    if (effects_.presence) {
        effects_.presence(false);
    }
}

void MeetingIndicator::showEchoHint() {
    // The stored item doubles as a flag: the hint enters the menu once per recording, however
    // often an echo is reported.
    if (echoHint_) {
        return;
    }
    const std::string text =
        Localization::string("meeting.hint.echo", "Колонки слышны микрофону — убавь громкость");
    auto hint = platform::MenuItem::make(text);
    hint->setEnabled(false);
    hint->setAttributedTitle(
        {{.text = "⚠ " + text, .size = 13, .weight = Run::Weight::semibold, .colour = Run::Colour::orange}});
    auto why = platform::MenuItem::make(Localization::string(
        "meeting.hint.echo.why", "Собеседник пишется напрямую, от громкости не зависит"));
    why->setEnabled(false);
    echoHint_ = hint;
    if (item_ && item_->menu()) {
        auto menu = item_->menu();
        // With automatic enabling on, the menu would decide the items' state itself and could
        // override the setEnabled(false) of the two hint lines.
        menu->setAutoenablesItems(false);
        // Positions 0, 1 and 2 put the warning, its explanation and a separator above the stop
        // command, in that order.
        menu->insertItem(hint, 0);
        menu->insertItem(why, 1);
        menu->insertItem(platform::MenuItem::separator(), 2);
    }
    echoing_ = true;
    refresh();
}

void MeetingIndicator::stopFromMenu() {
    // The indicator does not hide itself here; it stays until hide is called.
    MeetingHotkey::toggleRecording();
}

void MeetingIndicator::announce() {
    MeetingConsent::copyPhrase();
    MeetingCapture::shared().noteAnnounced();
    announced_ = true;
    // The tick is drawn before the dialog opens, so it already shows while the notice waits to be
    // closed.
    refresh();
    MarletDialog::run(MeetingConsent::copiedNotice());
}

void MeetingIndicator::revealFolder() {
    platform::Desktop::current().workspace().selectFile("", MeetingCapture::meetingsRootPath().string());
}

} // namespace marlet
