/*
 * Asks once whether conversations may be recorded and supplies the announcement phrase. The answer
 * is kept as one flag in the standard defaults: confirm reads it first, runs the dialog only while
 * it is unset, and sets it only after a "record" answer. The dialog specifications are built anew
 * on each call, and their button identifiers are the strings that confirm compares.
 */
#include "meetings/capture/MeetingConsent.hpp"

#include "common/Localization.hpp"
#include "design/MarletDialog.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/Pasteboard.hpp"
#include "platform/foundation/Defaults.hpp"

namespace marlet::MeetingConsent {

// An absent or unreadable setting counts as not warned, so the question is asked again rather than
// skipped.
bool warned() {
    return platform::Defaults::standard().boolValue(warnedKey).value_or(false);
}

void markWarned() {
    platform::Defaults::standard().set(warnedKey, true);
}

bool confirm() {
    if (warned()) {
        return true;
    }
    std::string answer = MarletDialog::run(question()).action;
    // Reading the list of places is not an answer, so the question returns after it, as many times
    // as "where" is chosen.
    while (answer == "where") {
        MarletDialog::run(statesNotice());
        answer = MarletDialog::run(question()).action;
    }
    // Whatever else comes back counts as a refusal and is not stored: the next call to confirm
    // asks again.
    if (answer != "record") {
        return false;
    }
    markWarned();
    return true;
}

std::string phrase() {
    return Localization::string("meeting.consent.text",
                                "Включаю запись разговора, чтобы потом собрать заметки. Запись и расшифровка "
                                "остаются на моём компьютере. Скажите, если не хотите.");
}

void copyPhrase() {
    auto& board = platform::Desktop::current().pasteboard();
    board.clearContents();
    board.setString(phrase());
}

// The identifiers "where" and "record" must match the comparisons in confirm. Renaming "record"
// here alone would turn every consent into a refusal.
MarletDialogSpecification question() {
    const TableText body{
        "meeting.consent.warn.body",
        "• запись и расшифровка останутся на этом Mac;\n"
        "• заметки делает облачная модель — только по вашей кнопке;\n"
        "• кое-где нужно согласие всех участников — предупредить можно фразой из меню записи."};
    return MarletDialogSpecification::fromButtons(
        TableText{"meeting.consent.warn.title", "Записывать разговор?"}, "waveform", {body},
        {
            {"where", TableText{"meeting.consent.warn.where", "Где нужно согласие ›"},
             MarletDialogRole::alternative},
            {"cancel", TableText{"meeting.consent.warn.cancel", "Не записывать"}, MarletDialogRole::refuse},
            {"record", TableText{"meeting.consent.warn.ok", "Записывать"}, MarletDialogRole::primary},
        },
        {}, {}, true);
}

MarletDialogSpecification statesNotice() {
    const TableText states{"meeting.consent.states",
                           "Калифорния, Коннектикут, Делавэр, Флорида, Иллинойс, Мэриленд, Массачусетс, "
                           "Монтана, Нью-Гэмпшир, Орегон, Пенсильвания, Вашингтон"};
    // The list of states is passed as the argument for %1$@, so the sentence around it and the
    // list have separate localization keys.
    return MarletDialogSpecification::notice(
        TableText{"meeting.consent.states.title", "Где нужно согласие всех"}, "waveform",
        {InterfaceText(TableText{"meeting.consent.states.body", "Штаты США: %1$@."}, {states})});
}

MarletDialogSpecification copiedNotice() {
    return MarletDialogSpecification::notice(
        TableText{"meeting.consent.copied", "Фраза скопирована"}, "doc.on.clipboard",
        {TableText{"meeting.consent.copied.body", "Вставьте её в чат встречи."}});
}

} // namespace marlet::MeetingConsent
