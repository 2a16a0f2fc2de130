/*
 * Derives the titles, visibility and item counts of the compact quick menu from the panel state.
 * The functions keep nothing between calls, so a caller must ask again after the state changes.
 */
#include "quick/QuickCompactActions.hpp"

#include "common/Localization.hpp"
#include "common/V4Text.hpp"
#include "delivery/DictationRemainder.hpp"
#include "quick/QuickMenuSections.hpp"

namespace marlet::QuickCompactActions {

std::string insertLastTitle(const QuickPanelState& state) {
    if (!state.lastDictation.get()) {
        return Localization::string("quick.insertLast.none", "Нет надиктовки для вставки");
    }
    // Tested after the dictation itself, so a leftover remainder without a last dictation still
    // gives the "none" title.
    if (state.lastDictationRest.get()) {
        return DictationRemainder::restActionText();
    }
    return Localization::string("quick.insertLast", "Вставить последнюю надиктовку");
}

std::string meetingTitle(const QuickPanelState& state) {
    return state.meetingRecording.get() ? Localization::string("quick.meeting.stop", "Остановить запись")
                                        : Localization::string("quick.meeting.start", "Начать запись");
}

std::string keepAwakeTitle(const QuickPanelState& state) {
    std::string title = Localization::string("quick.awake", "Не уходить в сон");
    // An empty hint adds no dash; a hint of "1 h" gives the title followed by " — 1 h".
    if (const std::string hint = state.awakeHint.get().resolved(); !hint.empty()) {
        title += " — " + hint;
    }
    return title;
}

std::string feedbackTitle() {
    return V4Text("Send feedback").resolved();
}

std::string settingsTitle() {
    return Localization::string("menu.prefs", "Настройки…");
}

std::string powerTitle() {
    return Localization::string("quick.actions.power", "Пауза и выход");
}

std::string detailsActionName() {
    return Localization::string("quick.actions.details", "Показать подробности");
}

bool showsRecordButton(bool meetingsShown, const QuickPanelState& state) {
    return QuickMenuSections::showsRecordButton(meetingsShown, state.meetingsOn.get(),
                                                state.meetingRecording.get());
}

bool powerActive(const QuickPanelState& state) {
    // The remaining pause serves as the flag: 0 means not paused, and any positive value marks the
    // power item active.
    return state.pausedLeft.get() > 0;
}

std::size_t itemCount(QuickPanelState::FlyoutKind kind, const QuickPanelState& state) {
    using Kind = QuickPanelState::FlyoutKind;
    switch (kind) {
    case Kind::history:
        return state.history.get().size();
    case Kind::cloudActions:
        return state.cloudActions.get().size();
    case Kind::clips:
        return state.clips.get().size();
    case Kind::meetings:
        // Unlike the three lists above, this state value is already a count, so it is returned
        // directly.
        return state.meetings.get();
    // Other flyouts have no countable items and report 0.
    default:
        return 0;
    }
}

} // namespace marlet::QuickCompactActions
