/*
 * Chooses the texts, keys and link for the card of an empty section. Context::of first copies the
 * needed facts out of the panel's state into plain values, and forSection then maps a section and
 * those values to a card without touching the state. History and cloud actions each have two
 * versions, chosen by whether saving is on and whether a command shortcut is set. Clips and
 * meetings keep one wording, with only the clip limit and the recording flag filled in.
 */
#include "quick/QuickSectionPromo.hpp"

#include "clipboard/ClipboardManager.hpp"
#include "common/Localization.hpp"
#include "input/shortcuts/ShortcutBinding.hpp"

namespace marlet {

// The command shortcut may be unset, so its glyph and name are both filled or both absent.
// Recording counts as available when meetings are on, and also while a recording is running with
// meetings switched off.
QuickSectionPromo::Context QuickSectionPromo::Context::of(const QuickPanelState& state) {
    const auto& dictation = state.dictationKey.get();
    const auto& command = state.commandKey.get();
    return Context{
        .dictationGlyph = ShortcutBinding::keycap(dictation).glyph,
        .dictationName = ShortcutBinding::label(dictation),
        .commandGlyph = command ? std::optional(ShortcutBinding::keycap(command).glyph) : std::nullopt,
        .commandName = command ? std::optional(ShortcutBinding::label(command)) : std::nullopt,
        .dictationHolds = state.dictationHolds.get(),
        .historySaving = state.historySaving.get(),
        .canStartRecording = state.meetingsOn.get() || state.meetingRecording.get(),
    };
}

// A card without keys also has an empty keyName and keyCaption, and a new card should keep the
// three in step. Only the two history cards among the list sections are not removable.
QuickSectionPromo QuickSectionPromo::forSection(QuickPanelState::FlyoutKind kind, const Context& context) {
    using Kind = QuickPanelState::FlyoutKind;
    using Page = V4Page;
    // Shared by the three cards that link to the keys page.
    const TableText change{"onboard.change", "Изменить"};
    switch (kind) {
    case Kind::history:
        // Checked first, because the usual card promises that recent dictations will wait here,
        // which does not hold while saving is off. This version therefore drops the shortcut and
        // links to the privacy page, where its link text offers to turn saving on.
        if (!context.historySaving) {
            return {.icon = "mic",
                    .title = TableText{"quick.promo.history.off.title", "История надиктовок выключена"},
                    .body =
                        TableText{
                            "quick.promo.history.off.body",
                            "Пока она выключена, надиктовки здесь не появляются и вернуть последнюю нельзя."},
                    .keys = std::nullopt,
                    .keyName = InterfaceText(),
                    .keyCaption = InterfaceText(),
                    .link = Link{TableText{"quick.promo.history.off.link", "Включить"}, Page::privacy},
                    .startsRecording = false,
                    .removable = false};
        }
        // The caption follows the way the dictation key works: with dictationHolds it says to hold
        // and speak, otherwise to press, speak and press again.
        return {.icon = "mic",
                .title = TableText{"quick.promo.history.title", "Говорите вместо печати"},
                .body = TableText{"quick.promo.history.body",
                                  "Текст появится там, где стоит курсор. А последние надиктовки будут "
                                  "ждать здесь — на случай, если курсор стоял не там."},
                .keys = Keys{{context.dictationGlyph}},
                .keyName = InterfaceText::verbatim(context.dictationName),
                .keyCaption = context.dictationHolds
                                  ? TableText{"quick.promo.key.hold", "удерживайте и говорите"}
                                  : TableText{"quick.promo.key.toggle", "нажмите, скажите, нажмите ещё раз"},
                .link = Link{change, Page::keys},
                .startsRecording = false,
                .removable = false};
    case Kind::cloudActions: {
        const InterfaceText title = TableText{"quick.promo.cloud.title", "Скажите, что сделать с текстом"};
        // Both are tested although Context::of sets them together: Context is a plain struct that
        // can be filled by hand, and each optional is dereferenced below.
        if (context.commandGlyph && context.commandName) {
            return {.icon = "sparkles",
                    .title = title,
                    .body = TableText{"quick.promo.cloud.body",
                                      "«Ответь коротко», «переведи на английский», «сделай вежливее» — "
                                      "Marlet поймёт текст в "
                                      "активном окне и подготовит результат. Ответы будут ждать здесь."},
                    .keys = Keys{{*context.commandGlyph}},
                    .keyName = InterfaceText::verbatim(*context.commandName),
                    .keyCaption = TableText{"quick.promo.key.command", "удерживайте и скажите команду"},
                    .link = Link{change, Page::keys},
                    .startsRecording = false,
                    .removable = true};
        }
        // With no command shortcut there is no key to show, so the text explains the route through
        // selected text instead. The link still leads to the keys page, since the last sentence
        // says a voice command key can be assigned in the settings.
        return {.icon = "sparkles",
                .title = title,
                .body = TableText{"quick.promo.cloud.body.selection",
                                  "Выделите текст и выберите действие в панели рядом с ним. Ответы будут "
                                  "ждать здесь. Клавишу для команд голосом можно назначить в Настройках."},
                .keys = std::nullopt,
                .keyName = InterfaceText(),
                .keyCaption = InterfaceText(),
                .link = Link{change, Page::keys},
                .startsRecording = false,
                .removable = true};
    }
    case Kind::clips:
        // The limit in the text comes from ClipboardManager::max, so changing that constant
        // changes the card too; a limit of 30 would read as 30 entries. The cast gives the
        // argument a fixed 64-bit type whatever the constant's own type. The keycaps are literals,
        // as this card describes ordinary copying and not a shortcut held in Context.
        return {.icon = "doc.on.clipboard",
                .title = TableText{"quick.promo.clips.title", "Всё скопированное — под рукой"},
                .body = InterfaceText(
                    TableText{"quick.promo.clips.body",
                              "Marlet запомнит последние %1$d скопированных записей. Клик по записи "
                              "вставит её в активное поле."},
                    {static_cast<std::int64_t>(ClipboardManager::max)}),
                .keys = Keys{{"⌘", "C"}},
                .keyName = TableText{"quick.promo.clips.key", "Копируйте как обычно"},
                .keyCaption = TableText{"quick.promo.clips.caption", "больше ничего нажимать не нужно"},
                .link = std::nullopt,
                .startsRecording = false,
                .removable = true};
    case Kind::meetings:
        // The one card whose startsRecording can be true; it follows the context, so the card
        // offers no recording when meetings are off and none is running.
        return {.icon = "text.document",
                .title = TableText{"quick.promo.meetings.title", "Разговор — сразу в текст"},
                .body = TableText{"quick.promo.meetings.body",
                                  "Marlet запишет разговор и расшифрует его. Записи будут ждать здесь."},
                .keys = std::nullopt,
                .keyName = InterfaceText(),
                .keyCaption = InterfaceText(),
                .link = std::nullopt,
                .startsRecording = context.canStartRecording,
                .removable = true};
    default:
        // Gives an empty icon and texts, no keys or link, and both flags false.
        return {};
    }
}

} // namespace marlet
