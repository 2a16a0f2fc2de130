/*
 * Answers whether a search text leaves an entry, or the home row, on show. The search text is
 * trimmed, then looked for as one unbroken run of characters inside a longer text made of an
 * entry's titles and its page's keywords. Both sides go through the same lower-casing before they
 * are compared, since a plain substring search sees case as a difference. The keyword table is the
 * one piece of shared state: it is built on the first call that needs it and only read afterwards.
 */
#include "settingswindow/rail/V4Search.hpp"

#include "common/HorizontalSpace.hpp"
#include "common/StatsLocale.hpp"
#include "platform/foundation/Text.hpp"

#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <utility>

namespace marlet::V4Search {
namespace {

// Lower-cases by the rules of the given locale, which a byte-wise or locale-free conversion cannot
// do: in Turkish "I" becomes the dotless "ı" and "İ" becomes a plain "i". The text goes through
// UTF-16 and back, so the result can differ in byte length from the input and offsets into one do
// not fit the other.
std::string lowercased(std::string_view text, const icu::Locale& locale) {
    icu::UnicodeString lower =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    lower.toLower(locale);
    std::string out;
    lower.toUTF8String(out);
    return out;
}

// Yields an empty view for a page without keywords, so callers can append or search it with no
// special case. The view points into the static table, whose strings are neither changed nor freed
// while searches run, so it needs no copy.
std::string_view keywordsOf(V4Page page) {
    const auto& table = keywords();
    auto found = table.find(page);
    return found == table.end() ? std::string_view() : std::string_view(found->second);
}

} // namespace

// Word order and spacing count, because a search is matched as one substring: "live typing model"
// is found in the dictation list, while "typing live" is not, so a phrase people may type has to
// stand there whole. Adjacent literals are joined with nothing between them, so each continued
// line must end in a space; without it "с " and "выделенным" would fuse into "свыделенным" and the
// phrase would no longer be found.
const std::map<V4Page, std::string>& keywords() {
    static const std::map<V4Page, std::string> table = [] {
        const std::pair<V4Page, std::string_view> pairs[] = {
            {V4Page::home,
             "главное home функции features диктовка исправление ошибок голосовые команды действия с "
             "выделенным текстом расшифровка встреч раскладка история буфера обмена dictation "
             "proofreading voice commands actions for selected text meeting transcripts layout "
             "clipboard history"},
            {V4Page::general,
             "основные general приложение app язык интерфейса язык приложения language interface "
             "запуск вход автозапуск macos open at login startup autostart версия о программе "
             "лицензии version about licenses обновления автоматически проверять скачать beta "
             "updates automatic check download бета обратная связь feedback report problem "
             "сообщить проблема ошибка что нового what's new"},
            {V4Page::keys,
             "клавиши сочетания диктовка команда исправить ошибки перевернуть переключить раскладку "
             "встреча режим удерживать нажать shortcuts keys proofread hold toggle назначенные "
             "клавиши assigned keys"},
            {V4Page::dictation,
             "диктовка режим клавиша язык речи модель whisper parakeet текст по ходу микрофон "
             "приглушать звук вернуть громкость dictation model microphone live typing volume "
             "restore модель текста по ходу речи live typing model аудио диктовок dictation "
             "audio сохранять историю диктовок save dictation history"},
            {V4Page::commands,
             "голосовые команды действия с выделенным текстом обработка сервис chatgpt ответ "
             "вставлять подпись voice commands actions for selected text selection reply "
             "signature service"},
            {V4Page::improve,
             "исправление ошибок опечатки знаки заглавные абзац было стало proofreading proofread "
             "typos punctuation capitals"},
            {V4Page::layout,
             "раскладка исправлять автоматически перевернуть переключить слово исключения layout "
             "flip convert exceptions auto-fix исключения раскладки layout exceptions"},
            {V4Page::meetings,
             "встречи запись быстрый запуск звук собеседника расшифровка заметки хранение аудио "
             "meetings recording transcript notes audio запись встречи клавишей meeting shortcut "
             "расшифровка встреч meeting transcripts"},
            {V4Page::awake,
             "не давать уснуть сон экран батарея срок выключить снять запрет keep awake sleep "
             "display battery не давать mac уснуть keep mac awake показывать в меню show in the "
             "marlet menu"},
            {V4Page::words, "словарь слова распознавания замены запомненные исправления мои слова dictionary "
                            "replacements learned words"},
            {V4Page::exclusions,
             "исключения приложения слова переворачивать переключать exceptions apps words "
             "convert исключения раскладки layout exceptions"},
            {V4Page::stats,
             "статистика сэкономлено время календарь дни достижения график поделиться statistics "
             "saved time achievements share"},
            {V4Page::appearance,
             "оформление дизайн свет капля воды положение тема окон меню наведение полоса уши "
             "бровь appearance design style light glow water position theme стиль сияние hover "
             "menu strip wings brow"},
            {V4Page::history,
             "история диктовок последние диктовки буфер обмена команды ответы облачные "
             "скопировать history dictation history recent dictations clipboard commands replies "
             "copy вставить закрепить удалить очистить paste pin delete clear ответы ии ai "
             "replies фрагменты items"},
            {V4Page::privacy,
             "конфиденциальность доступы микрофон универсальный доступ запись экрана облако "
             "история буфер статистика удалить статистику диагностика отчёт о сбоях журнал "
             "распознавания лог privacy permissions cloud history clipboard statistics "
             "diagnostics crash report log отключить облачную обработку turn off cloud "
             "processing сведения о сбоях keep crash details писать распознанный текст в журнал "
             "log recognized text ответы ии ai replies журнал для поддержки показать в finder "
             "support log show in finder export report"},
            {V4Page::account, "аккаунт выйти account sign out"},
        };
        std::map<V4Page, std::string> built;
        for (const auto& [page, words] : pairs) {
            // Inserting keeps the first entry for a page, so a second row for the same page would
            // be dropped silently; new words belong in the page's existing row.
            built.emplace(page, std::string(words));
        }
        return built;
    }();
    return table;
}

bool matches(const V4NavItem& item, std::string_view query) {
    const std::string_view needle = trimmedHorizontalSpace(query);
    // A search of nothing but spaces and tabs counts as no search and keeps the entry, the
    // opposite of what homeMatches answers for it.
    if (needle.empty()) {
        return true;
    }
    // The spaces between the parts keep the last word of one title from running into the first
    // word of the next. The match ignores word borders, so "up" finds "startup".
    const std::string haystack = item.en.resolved("ru") + " " + item.en.english() + " " +
                                 item.en.resolved(StatsLocale::language()) + " " +
                                 std::string(keywordsOf(item.page));
    // The locale-free attempt comes first and catches what Turkish rules would lose: "HISTORY"
    // becomes "history" here, but "hıstory" under a Turkish locale.
    if (platform::Text::lowercased(haystack).find(platform::Text::lowercased(needle)) != std::string::npos) {
        return true;
    }
    // Only a miss gets here. Under a Turkish locale a title starting with "İ" now starts with a
    // plain "i", so a search typed in small letters finds it.
    const icu::Locale interface(StatsLocale::locale().c_str());
    return lowercased(haystack, interface).find(lowercased(needle, interface)) != std::string::npos;
}

// Looks only at the home page's keywords and makes a single, locale-free attempt. Typing "home"
// still matches, because that word stands among the keywords. The blank test comes first because
// an empty needle would be found at position 0 of any text and so count as a match.
bool homeMatches(std::string_view query) {
    const std::string needle = platform::Text::lowercased(trimmedHorizontalSpace(query));
    if (needle.empty()) {
        return false;
    }
    return platform::Text::lowercased(keywordsOf(V4Page::home)).find(needle) != std::string::npos;
}

} // namespace marlet::V4Search
