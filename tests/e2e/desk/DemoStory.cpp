/*
 * Turns lines of the app's log into sentences a person can read. A table pairs the prefix of each
 * kind of line with a function that builds its sentence, and both public functions look a line up
 * there and hand it over whole. The builders cut out the facts they need with a few small text
 * helpers that return an empty view or no number when a part is missing, so most builders drop a
 * clause or fall back to general words. Prefixes are matched at the very start of a line, which is
 * why the time must be stripped first.
 */
#include "tests/e2e/desk/DemoStory.hpp"

#include "common/AppLanguage.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <utility>

namespace marlet::testing::DemoStory {
namespace {

// The text after `marker`, empty when the line has none.
std::string_view after(std::string_view line, std::string_view marker) {
    // A line that ends with the marker gives the same empty view as a line without it, so callers
    // cannot tell the two apart. The view points into `line` and lives no longer than its text.
    const std::size_t at = line.find(marker);
    return at == std::string_view::npos ? std::string_view() : line.substr(at + marker.size());
}

// The text before `marker`, the whole line when it has none.
std::string_view before(std::string_view line, std::string_view marker) {
    // For a missing marker find gives npos, which substr clips to the line's length.
    return line.substr(0, line.find(marker));
}

// The value of a "name=value" field, up to the next space.
std::string_view field(std::string_view line, std::string_view name) {
    // The leading space keeps a name from matching the tail of a longer one: `app` is not found in
    // "myapp=". It also means that a field at the very start of the line reads as empty.
    const std::string key = " " + std::string(name) + "=";
    const std::string_view value = after(line, key);
    return value.substr(0, value.find(' '));
}

// The integer at the start of the text: 92 for "92 chars", and none when the text is empty or
// starts with anything but a digit or a minus sign.
std::optional<long long> number(std::string_view text) {
    // The digits are copied into a string because strtoll reads up to a terminating null, which a
    // view does not promise.
    const std::string digits(text.substr(0, text.find_first_not_of("-0123456789")));
    if (digits.empty() || digits == "-") {
        return std::nullopt;
    }
    return std::strtoll(digits.c_str(), nullptr, 10);
}

// "2.6 s" for 2560 ms.
std::string seconds(long long milliseconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(milliseconds) / 1000);
    return text;
}

// A text of the person's as the log writes it: "[17 chars, 3 words]", or with the text itself after a
// colon when the log keeps the person's words ("[3 chars: ghb]", "]" and "\" escaped).
struct UserText {
    // The log's own count, not the length of `text`; zero when no number follows the opening
    // bracket.
    long long characters = 0;
    // Stays zero when the log gives no word count, as in "[3 chars: ghb]".
    long long words = 0;
    // Unset when the log keeps only the length, which is different from a text that is kept and
    // empty.
    std::optional<std::string> text;
};

// Reads the bracket at the very start of the view and ignores what follows its end, so a caller
// may pass the rest of a line. "[17 chars, 3 words]" gives 17, 3 and no text.
std::optional<UserText> userText(std::string_view from) {
    if (!from.starts_with('[')) {
        return std::nullopt;
    }
    UserText read;
    read.characters = number(from.substr(1)).value_or(0);
    // The first of the three marks tells the form. In "[3 chars: a, b]" the colon comes first, so
    // the comma inside the person's text is not taken for the one before a word count.
    std::size_t at = from.find_first_of(",:]", 1);
    if (at != std::string_view::npos && from[at] == ',') {
        read.words = number(from.substr(from.find_first_not_of(' ', at + 1))).value_or(0);
        at = from.find_first_of(":]", at);
    }
    // With neither a colon nor a closing bracket the text is cut off, and no partial counts are
    // returned.
    if (at == std::string_view::npos) {
        return std::nullopt;
    }
    if (from[at] == ':') {
        std::string text;
        // Two past the colon skips the colon and the space after it. The loop ends at the first
        // "]" that no backslash escapes.
        for (std::size_t i = at + 2; i < from.size() && from[i] != ']'; ++i) {
            if (from[i] == '\\' && i + 1 < from.size()) {
                // After a backslash `n` and `r` become line breaks and any other character stands
                // for itself, so "\]" adds a bracket without ending the text.
                const char escaped = from[++i];
                text += escaped == 'n' ? '\n' : escaped == 'r' ? '\r' : escaped;
            } else {
                text += from[i];
            }
        }
        read.text = std::move(text);
    }
    return read;
}

// The singular is for exactly 1: "1 word", but "0 words" and "3 words".
std::string counted(long long count, std::string_view one, std::string_view other) {
    return std::to_string(count) + " " + std::string(count == 1 ? one : other);
}

// The person's text in quotes, or its length when the log keeps only that.
std::string shown(const UserText& text) {
    return text.text ? "“" + *text.text + "”"
                     : "a text of " + counted(text.characters, "character", "characters");
}

// An application by its bundle identifier's last part ("com.apple.TextEdit" is TextEdit).
std::string application(std::string_view identifier) {
    // An identifier without a dot comes back whole, and an empty one stays empty.
    const std::size_t dot = identifier.rfind('.');
    return std::string(dot == std::string_view::npos ? identifier : identifier.substr(dot + 1));
}

std::string keyName(std::string_view code) {
    static constexpr std::pair<long long, std::string_view> names[] = {
        {54, "right Command"}, {55, "left Command"},  {56, "left Shift"},
        {58, "left Option"},   {59, "left Control"},  {60, "right Shift"},
        {61, "right Option"},  {62, "right Control"}, {63, "Fn"}};
    // A missing number compares unequal to each code in the table, so an absent field and an
    // unlisted key both end in the general wording below.
    const auto value = number(code);
    for (const auto& [keyCode, name] : names) {
        if (value == keyCode) {
            return std::string(name);
        }
    }
    return "the dictation key";
}

// The result stands before the word "source" in the sentence of a correction. A code other than
// these two is passed through unchanged.
std::string sourceName(std::string_view language) {
    return language == "ru" ? "Russian" : language == "en" ? "U.S." : std::string(language);
}

// Takes the target between the arrow and the input part, then the microphone up to its first " (".
// "→ Mail · input: Desk Mic (default)" gives "recording for Mail from the Desk Mic".
std::string recordingStart(std::string_view line) {
    const std::string_view to = before(after(line, "→ "), " · input: ");
    std::string_view input = after(line, " · input: ");
    input = before(input, " (");
    std::string sentence = "recording";
    if (line.find("(command,") != std::string_view::npos) {
        sentence += " a command";
    }
    sentence += " for " + std::string(to);
    // A line with no input part leaves `input` empty, and the whole "from" clause is left out, as
    // it is for an input the log calls unresolved.
    if (!input.empty() && input != "unresolved") {
        sentence += " from the " + std::string(input);
    }
    return sentence;
}

// Why a press of the dictation key started nothing, in words.
std::string refusal(std::string_view reason) {
    static constexpr std::pair<std::string_view, std::string_view> reasons[] = {
        {"already-recording", "a recording is already running"},
        {"storage-low", "the disk is nearly full"},
        {"another-marlet-runtime", "another Marlet is running"},
        {"onboarding", "the tour has the key"},
        {"model-not-ready", "the voice model is not ready"},
        {"paused", "Marlet is paused"},
        {"password-field", "the field is a password field"},
        {"microphone-refused", "the microphone is not allowed"},
        {"other-modifiers", "other modifier keys were held with it"},
        {"gesture", "it was part of another gesture"},
        {"main-thread-busy", "Marlet was busy"},
    };
    // The reason must equal a table entry exactly, so the caller cuts it at its first space;
    // anything unlisted gets the fallback below.
    for (const auto& [raw, words] : reasons) {
        if (raw == reason) {
            return std::string(words);
        }
    }
    return "for no reason the log names";
}

std::string dictationKey(std::string_view line) {
    const std::string key = keyName(field(line, "key"));
    const std::string front = application(field(line, "front"));
    const std::string_view outcome = after(line, " -> ");
    // Tested before the plain "started", which is also a prefix of this outcome and would tell a
    // practice dictation as an ordinary one.
    if (outcome.starts_with("started onboarding trial")) {
        return key + " is held down in the tour, and the practice dictation goes on while it is held";
    }
    if (outcome.starts_with("started")) {
        return key + " is held down in " + front + ", and the dictation goes on while it is held";
    }
    // "not started: paused (x)" is cut to "paused" before the lookup, which makes the sentence end
    // in "Marlet is paused".
    return key + " is pressed in " + front +
           ", and no dictation starts: " + refusal(before(after(outcome, "not started: "), " "));
}

// Builds the sentence from the role, app, verdict and path fields. A role outside the three named
// ones is called just a field.
std::string deliveryTarget(std::string_view line) {
    const std::string_view role = field(line, "role");
    const std::string what = role == "AXTextArea"    ? "text area"
                             : role == "AXTextField" ? "text field"
                             : role == "AXComboBox"  ? "combo box"
                                                     : "field";
    const std::string app = application(field(line, "app"));
    const std::string_view verdict = field(line, "verdict");
    // Returns before the path is looked at, since a field that takes no typing gets no words by
    // either path.
    if (verdict == "not-editable") {
        return "the focused " + what + " of " + app + " takes no typing: the text will not be typed there";
    }
    // Only "unknown" adds the doubtful clause; its closing comma lets the sentence run on after
    // it. Other verdicts are told as a field that takes text.
    const std::string where =
        "the " + what + " of " + app + (verdict == "unknown" ? ", which may take text," : "");
    return field(line, "path") == "live" ? "the words go into " + where + " as they are spoken"
                                         : "the text goes into " + where + " once it is recognized";
}

std::string firstCharacter(std::string_view line) {
    // Without a number "soon" takes the place of the time, and the sentence still reads whole:
    // "typed soon after the recording began".
    const auto ms = number(after(line, "first character "));
    return "the first letters are typed " + (ms ? seconds(*ms) : std::string("soon")) +
           " after the recording began, as the first words are heard";
}

// "processing: 2560 ms for 4.0 s of audio" gives "hears 4.0 s of speech and gives its text 2.6 s
// after the release". A missing time is worded like one under 100 ms.
std::string recognitionTime(std::string_view line) {
    const auto ms = number(after(line, "processing: "));
    const std::string_view audio = before(after(line, " ms for "), " of audio");
    // What takes less than a tenth of a second ends, to a person, with the release.
    return "the recognizer hears " + std::string(audio) + " of speech and gives its text " +
           (ms && *ms >= 100 ? seconds(*ms) + " after the release" : std::string("at the release"));
}

std::string recognized(std::string_view line) {
    const auto text = userText(after(line, "recognized: "));
    if (!text) {
        return "the recognizer gives its text";
    }
    if (text->text) {
        return "recognized: " + shown(*text);
    }
    // When the log gives characters but no word count, the larger of the two values makes it one
    // word instead of none: 3 characters and 0 words give "1 word". With 0 characters it stays "0
    // words".
    return "recognized " + counted(std::max(text->words, text->characters > 0 ? 1LL : 0LL), "word", "words") +
           " (" + counted(text->characters, "character", "characters") +
           "; the log keeps their length, not the words)";
}

// Splits the line into a verdict and the details in its last parentheses, tells the verdict in
// words, and adds how the typing was divided when the details hold both counts.
std::string audit(std::string_view line) {
    // The verdict may hold parentheses of its own; the last pair holds the field's details.
    const std::string_view rest = after(line, "live-typing/audit: ");
    const std::size_t open = rest.rfind(" (");
    const std::string_view verdict = rest.substr(0, open);
    // Without parentheses the details are empty; otherwise the two characters " (" are skipped, so
    // the application's name starts at once and runs to the first comma.
    const std::string_view details =
        open == std::string_view::npos ? std::string_view() : rest.substr(open + 2);
    const std::string app(before(details, ","));
    std::string sentence = "read back from " + app + ": ";
    if (verdict == "exact") {
        sentence += "every character stands as it was recognized";
    } else if (verdict.starts_with("MISMATCH, ")) {
        // What follows the marker is quoted from the log: "MISMATCH, 2 chars differ" becomes "2
        // chars differ from what was recognized".
        sentence += std::string(after(verdict, "MISMATCH, ")) + " from what was recognized";
    } else if (verdict.starts_with("field changed")) {
        sentence += "the field changed around the text, so it cannot be checked";
    } else if (verdict.starts_with("field unreadable")) {
        sentence += "the field shows nothing to check";
    } else {
        // A verdict none of the tests knows is shown as the log wrote it, so that it is not lost.
        sentence += std::string(verdict);
    }
    // From "17 chars: 12 live + 5" the first number is 12 and the second 5. The clause needs both,
    // so it is left out when either cannot be read.
    const auto live = number(after(details, " chars: "));
    const auto atRelease = number(after(details, " live + "));
    if (live && atRelease) {
        sentence += " (" + std::to_string(*live) + " typed while the key was held, " +
                    std::to_string(*atRelease) + " at the release)";
    }
    return sentence;
}

// "layout: LIVE flip [3 chars: ghb] -> [3 chars: при] (ru, ...)" and the corrections made at a word's end.
std::string corrected(std::string_view line, std::string_view marker, std::string_view when) {
    // `rest` still holds both brackets, but userText stops at the end of the first, which is the
    // typed text; the second is read from after the arrow.
    const std::string_view rest = after(line, marker);
    const auto typed = userText(rest);
    const auto became = userText(after(rest, " -> "));
    // Starts after the second bracket's "] (" and ends at a comma or a closing parenthesis, so
    // "(ru, ...)" and "(ru)" both give "ru".
    std::string_view language = after(after(rest, " -> "), "] (");
    language = language.substr(0, language.find_first_of(",)"));
    if (!typed || !became) {
        return "the switcher corrects a word " + std::string(when);
    }
    // Asked before the ordinary wording, because such a line has both texts as well and would be
    // told as a correction that took place.
    if (rest.find("did not reach the field") != std::string_view::npos) {
        return shown(*typed) + " was to become " + shown(*became) + ", but the field did not take it";
    }
    return shown(*typed) + " becomes " + shown(*became) + " " + std::string(when) + ", and the " +
           sourceName(language) + " source is selected";
}

// The text after the arrow is what stands again once the correction is undone. If it cannot be
// read, the sentence speaks of "the word".
std::string flipTakenBack(std::string_view line) {
    const auto original = userText(after(line, " -> "));
    return "Command-Z takes the correction back: " + (original ? shown(*original) : std::string("the word")) +
           " stands as typed and is left alone until it ends";
}

// "Screen context: window snapshot, 92 chars — Mail", with what was cut or hidden between.
std::string screenContext(std::string_view line) {
    // "window snapshot, 92 chars — Mail" splits into the source before the first comma, the count
    // after it and the application after the dash, and gives "read from a snapshot of Mail's
    // window: 92 characters".
    const std::string_view rest = after(line, "Screen context: ");
    const std::string_view source = before(rest, ", ");
    const std::string app(after(rest, " — "));
    const auto characters = number(after(rest, ", "));
    // The count decides whether anything was read. Without a number after the first comma, the
    // rest of the line is quoted as the explanation.
    if (!characters) {
        return "the screen's context is not read: " + std::string(rest);
    }
    const std::string from = source == "selection"         ? "the selection in " + app
                             : source == "window snapshot" ? "a snapshot of " + app + "'s window"
                                                           : "the text of " + app + "'s window";
    std::string sentence = "read from " + from + ": " + counted(*characters, "character", "characters");
    if (rest.find("(truncated to the cap)") != std::string_view::npos) {
        sentence += ", cut to what may be sent";
    }
    // A line without this marker gives an empty view and so no number, and the clause is left out.
    if (const auto hidden = number(after(rest, "secrets hidden: "))) {
        sentence += ", " + counted(*hidden, "secret", "secrets") + " hidden";
    }
    return sentence;
}

std::string tourDecision(std::string_view line) {
    const std::string_view decision = before(after(line, "decision="), ",");
    // A flag counts as allowed only when "true" follows its name; one the line lacks reads as not
    // allowed yet.
    const bool microphone = after(line, "microphone=").starts_with("true");
    const bool accessibility = after(line, "AX=").starts_with("true");
    const std::string permissions =
        microphone && accessibility ? "the microphone and Accessibility are allowed"
        : microphone                ? "the microphone is allowed, Accessibility not yet"
        : accessibility             ? "Accessibility is allowed, the microphone not yet"
                                    : "neither the microphone nor Accessibility is allowed yet";
    // A decision other than these three is told as an opening tour, with the log's own word in
    // parentheses.
    const std::string tour = decision == "full"   ? "the tour opens from its start"
                             : decision == "none" ? "no tour opens"
                             : decision == "permissionsOnly"
                                 ? "the tour opens on its permissions alone"
                                 : "the tour opens (" + std::string(decision) + ")";
    return tour + "; " + permissions;
}

// "interface language: ru (shipped: en, ru, ...)", the language named in English as the choices name it.
std::string interfaceLanguage(std::string_view line) {
    const std::string_view code = before(after(line, "interface language: "), " ");
    const std::string_view shipped = before(after(line, "(shipped: "), ")");
    // Commas stand between the codes, so "en, ru" has one comma and two languages. An empty list
    // must count as 0, which drops the clause about known languages.
    const auto languages = std::ranges::count(shipped, ',') + (shipped.empty() ? 0 : 1);
    const auto& choices = AppLanguage::allChoices();
    const auto choice = std::ranges::find(choices, code, &AppLanguage::Choice::code);
    // A code that is not among the choices is shown itself, so the end iterator is never read.
    const std::string name = choice == choices.end() ? std::string(code) : choice->fallbackName;
    return "it speaks " + name +
           (languages > 0 ? ", one of the " + std::to_string(languages) + " languages it knows"
                          : std::string());
}

// The tests run from the top and the first phrase found decides, so their order matters for a line
// that holds more than one. A line with none of them is quoted after its prefix.
std::string corrector(std::string_view line) {
    if (line.find("no source for them") != std::string_view::npos) {
        return "punctuation is not corrected: the corrector\u2019s model has nowhere to be downloaded from";
    }
    if (line.find("no engine") != std::string_view::npos) {
        return "punctuation is not corrected: Marlet on this Mac comes without the corrector";
    }
    if (line.find(" - downloading") != std::string_view::npos ||
        line.find("corrector: downloading") != std::string_view::npos) {
        return "the corrector's model is being fetched";
    }
    if (line.find("weights in place") != std::string_view::npos) {
        return "the corrector's model is in place";
    }
    return "the corrector: " + std::string(after(line, "corrector: "));
}

std::string keysTaken(std::string_view line) {
    const std::string dictation(before(after(line, "dictation: "), " · "));
    const std::string commands(before(after(line, "commands: "), " · "));
    // Cut at " (" and not at " · " as the other two are, which keeps a following "(polish OFF)"
    // out of the key's name. Whether polishing is off is then read from the whole line.
    const std::string polish(before(after(line, "polish: "), " ("));
    std::string sentence = "it listens to the keyboard: " + dictation + " dictates, " + commands +
                           " takes a spoken command, " + polish + " polishes";
    if (line.find("(polish OFF)") != std::string_view::npos) {
        sentence += " (while polishing is on; it is off)";
    }
    return sentence;
}

// One row of the table: a line that begins with the prefix is of this kind, and `sentence`
// receives the whole line, prefix included, because the builders search for their own markers.
struct Teller {
    Kind kind;
    // A view, not a copy: the rows fill it from string literals, which last as long as the
    // program.
    std::string_view prefix;
    std::function<std::string(std::string_view)> sentence;
};

// Makes a builder for lines whose sentence does not depend on their facts. The words are copied
// into the closure, so it does not depend on the caller's view staying alive.
std::function<std::string(std::string_view)> saying(std::string_view words) {
    return [text = std::string(words)](std::string_view) { return text; };
}

// Built once, on the first call, and constant afterwards, so the pointers tellerOf hands out stay
// valid. No prefix here begins another, so the order of the rows does not matter; a prefix that is
// the start of a longer one would have to come after it.
const std::vector<Teller>& tellers() {
    static const std::vector<Teller> all{
        {Kind::recordingStart, "=== recording start ===", recordingStart},
        {Kind::dictationKey, "dictation/trigger: ", dictationKey},
        {Kind::deliveryTarget, "delivery target: ", deliveryTarget},
        {Kind::firstCharacter, "Native live typing first character ", firstCharacter},
        {Kind::recognitionTime, "processing: ", recognitionTime},
        {Kind::recognized, "recognized: ", recognized},
        {Kind::finalTyped, "Native live typing completed",
         saying("the rest of the text is typed at the release")},
        {Kind::audit, "live-typing/audit: ", audit},
        {Kind::liveFlip, "layout: LIVE flip ",
         [](std::string_view line) { return corrected(line, "LIVE flip ", "while it is typed"); }},
        {Kind::wordCorrected, "layout: corrected ",
         [](std::string_view line) { return corrected(line, "corrected ", "at the word's end"); }},
        {Kind::flipTakenBack, "layout: UNDO ", flipTakenBack},
        {Kind::watchdog,
         "⚠ watchdog: ", saying("the switcher found itself stuck and started over (the log tells where)")},
        {Kind::tourDecision, "onboarding: decision=", tourDecision},
        {Kind::dockIcon, "onboarding: Dock icon ",
         [](std::string_view line) {
             return line.ends_with("visible") ? "Marlet shows its icon in the Dock while the tour is open"
                                              : "Marlet's icon leaves the Dock";
         }},
        {Kind::tourWindowShown, "onboarding: window visible=true",
         saying("the tour's window opens in front")},
        {Kind::privacyLink, "onboarding: no https privacy page",
         saying("the permissions step shows no link to a privacy page, as Marlet names none")},
        {Kind::modelVerified, "Native pilot model installed and verified",
         saying("the voice model has come and passed its check")},
        {Kind::modelReady, "Native pilot ready", saying("the voice model is loaded and listens")},
        {Kind::microphoneGranted, "microphone granted",
         saying(
             "the microphone is allowed; Marlet opens it once now, so the first dictation starts at once")},
        {Kind::accessibilityGranted, "onboarding: accessibility granted",
         saying("Accessibility is allowed, and the tour comes back to the front")},
        {Kind::accessibilityNoticed, "accessibility: granted while Marlet was running",
         saying(
             "the other applications are asked to notice that Marlet may now read and type in their fields")},
        {Kind::readyStep, "onboarding: ready screen", saying("the ready step waits for the dictation key")},
        {Kind::practiceKey, "trial: key is alive",
         saying("the key works, and the practice asks for a sentence")},
        {Kind::practiceStart, "trial: dictation start", saying("the practice dictation begins")},
        {Kind::tourClosed, "onboarding: window closed", saying("the tour's window closes")},
        {Kind::screenContext, "Screen context: ", screenContext},
        {Kind::sessionStored, "account/oauth: Supabase session stored",
         saying("the session is kept in the Keychain, in an item of Marlet's own")},
        {Kind::signedOut, "account: signed out", saying("the session ends, and Marlet keeps none")},
        {Kind::interfaceLanguage, "interface language: ", interfaceLanguage},
        {Kind::corrector, "corrector: ", corrector},
        {Kind::keysTaken, "event tap installed", keysTaken},
    };
    return all;
}

// Finds the first row whose prefix begins the line and whose kind is asked for. Null covers both a
// line of no known kind and one of a kind the caller left out.
const Teller* tellerOf(std::string_view line, std::span<const Kind> kinds) {
    for (const Teller& teller : tellers()) {
        if (line.starts_with(teller.prefix) && std::ranges::find(kinds, teller.kind) != kinds.end()) {
            return &teller;
        }
    }
    return nullptr;
}

} // namespace

std::optional<std::string> told(std::string_view line, std::span<const Kind> kinds) {
    const Teller* teller = tellerOf(line, kinds);
    if (!teller) {
        return std::nullopt;
    }
    return teller->sentence(line);
}

// Walks the lines, not the kinds, so the sentences follow the log's order whatever the order of
// `kinds`. With `firstOnly`, two "recognized: " lines give one sentence, from the earlier line.
std::vector<std::string> tell(const std::vector<std::string>& lines, std::span<const Kind> kinds,
                              bool firstOnly) {
    std::vector<Kind> toldKinds;
    std::vector<std::string> sentences;
    for (const std::string& line : lines) {
        const Teller* teller = tellerOf(line, kinds);
        if (!teller || (firstOnly && std::ranges::find(toldKinds, teller->kind) != toldKinds.end())) {
            continue;
        }
        // Noted in both modes but looked up only with `firstOnly`; without it a repeated kind is
        // told again.
        toldKinds.push_back(teller->kind);
        sentences.push_back(teller->sentence(line));
    }
    return sentences;
}

} // namespace marlet::testing::DemoStory
