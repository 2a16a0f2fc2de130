/*
 * Decides whether a whole recognised text is nothing but a stock caption: a sound tag, a sign-off
 * or a subtitle credit. An answer is considered only if its segments carry no-speech
 * probabilities; its text is then reduced to a key of bare lowercase words and compared with
 * tables reduced the same way. Exact matches come first, then the separate credit detector, and
 * last a search for credit phrases in short texts. No result means that the text is treated as
 * ordinary speech.
 */
#include "recognition/WhisperCaptionArtifact.hpp"

#include "platform/foundation/Text.hpp"
#include "recognition/WhisperSubtitleCredit.hpp"

#include <algorithm>
#include <set>
#include <vector>

namespace marlet::WhisperCaptionArtifact {
namespace {

using platform::Text;

// Matched against the whole text, not searched for within it: "[Music]" is a tag, while "music is
// playing loudly" is not. Case, accents and punctuation in an entry make no difference, since
// entries pass through normalizedKey too.
constexpr std::string_view soundTags[] = {"музыка",
                                          "динамичная музыка",
                                          "спокойная музыка",
                                          "весёлая музыка",
                                          "грустная музыка",
                                          "напряжённая музыка",
                                          "тревожная музыка",
                                          "торжественная музыка",
                                          "таинственная музыка",
                                          "мрачная музыка",
                                          "лирическая музыка",
                                          "энергичная музыка",
                                          "ритмичная музыка",
                                          "лёгкая музыка",
                                          "играет музыка",
                                          "звучит музыка",
                                          "музыкальная заставка",
                                          "аплодисменты",
                                          "смех",
                                          "музика",
                                          "оплески",
                                          "сміх",
                                          "music",
                                          "upbeat music",
                                          "dramatic music",
                                          "gentle music",
                                          "soft music",
                                          "intense music",
                                          "suspenseful music",
                                          "cheerful music",
                                          "calm music",
                                          "tense music",
                                          "mysterious music",
                                          "ominous music",
                                          "music playing",
                                          "applause",
                                          "laughter",
                                          "cheering",
                                          "musik",
                                          "applaus",
                                          "gelächter",
                                          "musique",
                                          "applaudissements",
                                          "rires",
                                          "música",
                                          "aplausos",
                                          "risas",
                                          "musica",
                                          "applausi",
                                          "risate",
                                          "risos",
                                          "muziek",
                                          "gelach",
                                          "muzyka",
                                          "oklaski",
                                          "brawa",
                                          "śmiech",
                                          "müzik",
                                          "alkış",
                                          "tepuk tangan",
                                          "âm nhạc",
                                          "nhạc",
                                          "音楽",
                                          "拍手",
                                          "笑い",
                                          "موسيقى",
                                          "تصفيق",
                                          "ضحك",
                                          "μουσική",
                                          "χειροκρότημα",
                                          "γέλια"};

// Also whole-text matches, so a one-word entry such as "субтитры" does not catch a sentence that
// merely contains the word.
constexpr std::string_view signOffs[] = {"продолжение следует",
                                         "спасибо за просмотр",
                                         "субтитры",
                                         "продовження буде",
                                         "дякую за перегляд",
                                         "thanks for watching",
                                         "thank you for watching",
                                         "vielen dank fürs zuschauen",
                                         "merci d'avoir regardé",
                                         "gracias por ver",
                                         "grazie per la visione",
                                         "obrigado por assistir",
                                         "bedankt voor het kijken",
                                         "dziękuję za obejrzenie",
                                         "izlediğiniz için teşekkürler",
                                         "terima kasih telah menonton",
                                         "terima kasih sudah menonton",
                                         "cảm ơn các bạn đã theo dõi",
                                         "ご視聴ありがとうございました",
                                         "شكرا للمشاهدة",
                                         "ευχαριστώ για την παρακολούθηση"};

// Two broadcasters' subtitle lines, and lines naming a subtitle website, its community and channels.
constexpr std::string_view creditFragments[] = {"im auftrag des zdf",
                                                "untertitelung des zdf",
                                                "subtitles by the amara org community",
                                                "amara org",
                                                "sous titrage societe radio canada",
                                                "субтитры подготовлены каналом",
                                                "untertitel der amara org community"};

// The tables in normalized form. Tags and sign-offs are sets for exact lookup; credit fragments
// are a plain list because each one is searched for inside the text. The members share their names
// with the tables, hence the qualified names in the constructor.
struct Keys {
    std::set<std::string> soundTags;
    std::set<std::string> signOffs;
    std::vector<std::string> creditFragments;

    Keys() {
        for (auto text : WhisperCaptionArtifact::soundTags) {
            soundTags.insert(normalizedKey(text));
        }
        for (auto text : WhisperCaptionArtifact::signOffs) {
            signOffs.insert(normalizedKey(text));
        }
        for (auto text : WhisperCaptionArtifact::creditFragments) {
            creditFragments.push_back(normalizedKey(text));
        }
    }
};

const Keys& keys() {
    // Built on the first call and kept for the life of the program; C++ makes this initialisation
    // happen once even when threads arrive together.
    static const Keys built;
    return built;
}

bool isAlphanumeric(char32_t c) {
    auto category = Text::generalCategory(c);
    return category == platform::GeneralCategory::letter || category == platform::GeneralCategory::mark ||
           category == platform::GeneralCategory::number;
}

// Relies on normalizedKey leaving exactly one space between words and none at the ends: "a b c"
// has two spaces and so three words.
std::size_t wordCount(std::string_view key) {
    return key.empty() ? 0 : static_cast<std::size_t>(std::ranges::count(key, ' ')) + 1;
}

} // namespace

// These names are read back by kindFromRawValue and appear in logLine, so each kind needs its own
// distinct, stable text.
std::string_view rawValue(Kind kind) {
    switch (kind) {
    case Kind::soundTag:
        return "sound-tag";
    case Kind::credit:
        return "credit";
    case Kind::signOff:
        return "sign-off";
    }
    return "";
}

// Searches through rawValue, so the spellings live in one place. A new kind must be added to this
// list as well, or its name will not be read back. An unknown name gives nothing.
std::optional<Kind> kindFromRawValue(std::string_view raw) {
    for (Kind kind : {Kind::soundTag, Kind::credit, Kind::signOff}) {
        if (rawValue(kind) == raw) {
            return kind;
        }
    }
    return std::nullopt;
}

// Gives lowercase letters and digits, with single spaces between words: " [Весёлая  Музыка!] "
// becomes "веселая музыка". Text with no letters or digits gives an empty key.
std::string normalizedKey(std::string_view text) {
    // Diacritics go with the combining marks of the decomposed form.
    std::u32string key;
    bool gap = false;
    for (char32_t c : Text::codePoints(Text::nfd(Text::lowercased(text)))) {
        // Marks are skipped before the separator test, so a detached accent neither stays in the
        // key nor splits its word in two.
        if (Text::generalCategory(c) == platform::GeneralCategory::mark) {
            continue;
        }
        if (!isAlphanumeric(c)) {
            // A run of separators only sets the flag, and the space is written when another
            // character follows. That collapses runs and leaves no space at either end.
            gap = !key.empty();
            continue;
        }
        if (gap) {
            key.push_back(U' ');
            gap = false;
        }
        key.push_back(c);
    }
    // Composes again what decomposition split into parts that are not marks, such as Korean
    // syllables, so the key has one standard form.
    return Text::nfc(Text::toUtf8(key));
}

std::optional<Kind> kind(std::string_view text) {
    const std::string key = normalizedKey(text);
    // Text made only of punctuation or symbols ends here and is not called a caption.
    if (key.empty()) {
        return std::nullopt;
    }
    if (keys().soundTags.contains(key)) {
        return Kind::soundTag;
    }
    if (keys().signOffs.contains(key)) {
        return Kind::signOff;
    }
    // The detector gets the trimmed original, not the key, so case and punctuation are still there
    // for it to use.
    if (WhisperSubtitleCredit::isSubtitleCredit(Text::trimmed(text))) {
        return Kind::credit;
    }
    // The fragment search is loose, so it is limited to short lines: an 11-word sentence that
    // mentions one of these phrases stays speech. The tests above have no such limit.
    if (wordCount(key) > 10) {
        return std::nullopt;
    }
    // Spaces around both sides make the match respect whole words: "amara org" is found in
    // "subtitles by amara org" but not in "samara org".
    const std::string padded = " " + key + " ";
    for (const auto& fragment : keys().creditFragments) {
        if (padded.find(" " + fragment + " ") != std::string::npos) {
            return Kind::credit;
        }
    }
    return std::nullopt;
}

bool answerHasNoSpeechProbabilities(const platform::Json& answer) {
    const auto* segments = platform::jsonArray(answer, "segments");
    // An empty list, or a single segment that is not an object, disqualifies the answer; the
    // object test also has to come before fields are looked up below.
    if (!segments || segments->empty() ||
        !std::ranges::all_of(*segments, [](const auto& segment) { return segment.is_object(); })) {
        return false;
    }
    // One segment with the field is enough, and its value is not looked at. Answers built by
    // SherpaEngine::textJSON have only `text` in their segments, so they fail here and their text
    // is not classified.
    return std::ranges::any_of(*segments,
                               [](const auto& segment) { return segment.contains("no_speech_prob"); });
}

// The answer only decides whether classification applies; the kind comes from `text` alone, and
// the two are not compared. An answer that does not parse gives no kind.
std::optional<Kind> kindInAnswer(std::string_view answerBytes, std::string_view text) {
    if (text.empty()) {
        return std::nullopt;
    }
    auto answer = platform::parseJson(answerBytes);
    if (!answer || !answer->is_object() || !answerHasNoSpeechProbabilities(*answer)) {
        return std::nullopt;
    }
    return kind(text);
}

// The recognised text stays out of the log, which gets only the kind and the sizes: a sign-off
// with 19 and 3 is logged as "sign-off (19 chars, 3 words)". Both counts come from the caller and
// are not computed here.
std::string logLine(Kind kind, std::size_t characters, std::size_t words) {
    return "Whisper caption artifact: the whole final is a known " + std::string(rawValue(kind)) + " (" +
           std::to_string(characters) + " chars, " + std::to_string(words) +
           " words) - not typed, kept in history";
}

} // namespace marlet::WhisperCaptionArtifact
