/*
 * Builds the format part of a reply prompt in two steps: the application's category picks a
 * profile, with the stored signature where it applies, and the profile together with the task kind
 * picks fixed paragraphs that are joined into one text. The signature's draft and its switch live
 * under separate keys. While the switch was never set the draft alone decides, so saving a draft
 * can change what the next profile holds. The stored draft keeps its outer white space, which is
 * trimmed when a profile or a prompt is made.
 */
#include "ai/ReplyProfiles.hpp"

#include "common/Log.hpp"
#include "platform/foundation/Text.hpp"

#include <vector>

namespace marlet::ReplyProfiles {
namespace {

// Lists the marks of each medium because the model has to recognise it from the quoted message.
// The compose text has no quote to go by and turns to the spoken instruction instead.
constexpr std::string_view mediumAutoReply =
    "First decide what medium the quoted message belongs to, then format the reply for that medium.\n"
    "EMAIL (subject, sender and recipient lines, a signature, or otherwise reads as a letter): write a "
    "complete "
    "email body — greeting addressed to the sender by first name when the quoted text shows it, substance in "
    "short paragraphs separated by blank lines, then a sign-off line. Even a one-line answer becomes "
    "greeting, "
    "answer, sign-off.\n"
    "CHAT OR MESSENGER (short back-and-forth, no signature): one or two sentences, no greeting, no sign-off, "
    "no "
    "paragraphs.\n"
    "COMMENT OR ISSUE THREAD: get to the point in the first sentence, no greeting, no sign-off.";
// An instruction may name no medium at all, so the last sentence settles that case as an email.
constexpr std::string_view mediumAutoCompose =
    "Decide from the spoken instruction what the user is writing, then format it for that medium.\n"
    "EMAIL: write a complete email body — greeting, substance in short paragraphs separated by blank lines, "
    "then "
    "a sign-off line.\n"
    "CHAT OR MESSENGER MESSAGE: one or two sentences, no greeting, no sign-off, no paragraphs.\n"
    "COMMENT OR ISSUE: get to the point in the first sentence, no greeting, no sign-off.\n"
    "When the instruction says nothing about the medium, write an email: that is what the word «письмо» in "
    "it "
    "means.";
// The neutral greeting is the fallback for a quoted text that shows no first name.
constexpr std::string_view mediumLetterReply =
    "Write a complete email body, not a bare sentence.\n"
    "Open with a greeting addressed to the sender by their first name when the quoted text shows it, "
    "otherwise a "
    "neutral greeting.\n"
    "Put the substance in short paragraphs separated by blank lines.\n"
    "Close with a sign-off line.\n"
    "Even a one-line answer becomes greeting, the answer, sign-off.";
constexpr std::string_view mediumLetterCompose =
    "Write a complete email body, not a bare sentence.\n"
    "Open with a neutral greeting, or address the recipient by name when the spoken instruction gives one.\n"
    "Put the substance in short paragraphs separated by blank lines.\n"
    "Close with a sign-off line.\n"
    "Even a one-line message becomes greeting, substance, sign-off.";
// Serves replies and new messages alike, since it refers to neither a quoted message nor an
// instruction; the comment text below is shared in the same way.
constexpr std::string_view mediumChat =
    "This is a chat message. One or two sentences.\n"
    "No greeting, no sign-off, no paragraph breaks, no letter formatting.";
constexpr std::string_view mediumComment =
    "This is a comment in a thread or issue tracker.\n"
    "Get to the point in the first sentence. No greeting, no sign-off.";

// For a task already known to be a reply. The next constant gives the same rules under the
// condition that the model finds the task to be one, so a change to the rules here normally
// belongs there too.
constexpr std::string_view briefReply =
    "The spoken instruction is a content brief, not final wording, unless the user explicitly asks for exact "
    "text.\n"
    "Turn telegraphic shorthand into natural, complete prose appropriate to the medium and level of "
    "formality.\n"
    "Concise must not become abrupt: an email reply still needs a considerate, human sentence.\n"
    "For an email reply, do not copy subjectless telegraphic clauses from spoken shorthand; use complete "
    "sentences.\n"
    "For example, in a Russian email prefer “Я получил результаты” to the telegraphic “Результаты получил”; "
    "preserve the grammatical person and gender expressed by the user's wording.\n"
    "When the user asks to thank someone in an email, write an explicitly courteous thank-you, such as the "
    "locale-appropriate equivalent of “Thank you very much”, using only what the instruction or message "
    "supports. "
    "Do not reduce it to a bare “Thanks”.\n"
    "Do not invent flattery, emotion, apologies, promises, commitments, or relationship assumptions.";
constexpr std::string_view briefAuto =
    "When the inferred task is a reply, treat the spoken instruction as a content brief, not final wording, "
    "unless the user explicitly asks for exact text.\n"
    "Turn telegraphic shorthand into natural, complete prose appropriate to the inferred medium and level of "
    "formality.\n"
    "Concise must not become abrupt: an email reply still needs a considerate, human sentence.\n"
    "For an inferred email reply, do not copy subjectless telegraphic clauses from spoken shorthand; use "
    "complete "
    "sentences.\n"
    "For example, in a Russian email prefer “Я получил результаты” to the telegraphic “Результаты получил”; "
    "preserve the grammatical person and gender expressed by the user's wording.\n"
    "When the user asks to thank someone in an inferred email reply, write an explicitly courteous "
    "thank-you, "
    "such as the locale-appropriate equivalent of “Thank you very much”, using only what the instruction or "
    "message supports. Do not reduce it to a bare “Thanks”.\n"
    "Do not invent flattery, emotion, apologies, promises, commitments, or relationship assumptions.";

// `compose` is true for ReplyTaskKind::compose alone. The automatic kind arrives as false and so
// gets the reply wording, here and in the tone and length paragraphs.
std::string_view mediumParagraph(ReplyProfile::Medium medium, bool compose) {
    switch (medium) {
    case ReplyProfile::Medium::automatic:
        return compose ? mediumAutoCompose : mediumAutoReply;
    case ReplyProfile::Medium::letter:
        return compose ? mediumLetterCompose : mediumLetterReply;
    case ReplyProfile::Medium::chat:
        return mediumChat;
    case ReplyProfile::Medium::comment:
        break;
    }
    // The comment medium breaks out of the switch to reach this line. There is no default case, so
    // a medium added without its own case would end up with this text too.
    return mediumComment;
}

// Only the automatic tone depends on `compose`: a reply can match the quoted message, a new text
// has just the instruction to take its formality from.
std::string_view toneParagraph(ReplyProfile::Tone tone, bool compose) {
    switch (tone) {
    case ReplyProfile::Tone::automatic:
        return compose
                   ? "Take the level of formality from the spoken instruction; when it gives no hint, use a "
                     "plain businesslike register."
                   : "Match the level of formality of the quoted message.";
    case ReplyProfile::Tone::formal:
        return "Use a formal, professional register. Address the reader politely.";
    case ReplyProfile::Tone::neutral:
        return "Use a plain, businesslike register: neither stiff nor chatty.";
    case ReplyProfile::Tone::casual:
        break;
    }
    return "Use a relaxed, everyday register, the way colleagues write to each other.";
}

// Matching the incoming length makes no sense without an incoming message, so for a new text that
// value limits the reply to what the instruction asks for.
std::string_view lengthParagraph(ReplyProfile::Length length, bool compose) {
    switch (length) {
    case ReplyProfile::Length::matchIncoming:
        return compose ? "Cover everything the instruction asks for and stop there: no padding, no invented "
                         "pleasantries."
                       : "Length follows the incoming message: a three-line note does not deserve five "
                         "paragraphs, "
                         "and a detailed letter is not answered with four words.";
    case ReplyProfile::Length::brief:
        return "Keep it short: the shortest form that fully answers.";
    case ReplyProfile::Length::detailed:
        break;
    }
    return "Cover the points of the incoming message explicitly, but do not pad.";
}

// Returns a string of its own, so the result does not depend on how long the text passed in lives.
std::string trimmedProfileText(std::string_view text) {
    return std::string(platform::Text::trimmed(text));
}

} // namespace

ReplyProfile profile(QuickActionAppCategory category, const platform::Defaults& defaults) {
    // Called only for mail and browser, so the other categories never read the signature's
    // settings. A draft of "  Ann \n" with the switch on gives "Ann"; with the switch off the
    // profile holds an empty signature, whatever the draft says.
    const auto signature = [&defaults] {
        return signatureEnabled(defaults) ? trimmedProfileText(signatureDraft(defaults)) : std::string();
    };
    using Medium = ReplyProfile::Medium;
    using Length = ReplyProfile::Length;
    switch (category) {
    case QuickActionAppCategory::mail:
        return {Medium::letter, ReplyProfile::Tone::automatic, Length::matchIncoming, signature(), {}};
    // The chat profile is the one that asks for a brief reply, and it leaves the signature empty
    // even when one is switched on.
    case QuickActionAppCategory::chat:
        return {Medium::chat, ReplyProfile::Tone::automatic, Length::brief, {}, {}};
    case QuickActionAppCategory::browser:
        // A browser page may hold mail, a chat or a thread, so the medium stays open, and the
        // signature goes along in case the reply turns out to be a letter.
        return {Medium::automatic, ReplyProfile::Tone::automatic, Length::matchIncoming, signature(), {}};
    case QuickActionAppCategory::document:
    case QuickActionAppCategory::generic:
        break;
    }
    // Documents and generic applications get the struct's defaults: everything automatic, the
    // incoming length, no signature.
    return {};
}

std::string signatureDraft(const platform::Defaults& defaults) {
    return defaults.string(signatureKey).value_or("");
}

bool signatureEnabled(const platform::Defaults& defaults) {
    // A stored false is an answer too and wins over a filled draft, which is why the optional is
    // tested and not the value in it.
    if (auto stored = defaults.boolValue(signatureEnabledKey)) {
        return *stored;
    }
    // With no stored switch, a draft of "Ann" counts as on and one of " \n" as off.
    return !platform::Text::trimmed(signatureDraft(defaults)).empty();
}

// Leaves the switch alone: after an explicit "off", saving a new draft does not turn the signature
// on again.
void saveSignatureDraft(const std::string& draft, platform::Defaults& defaults) {
    (void)defaults.set(signatureKey, draft);
    Log::write("Email signature draft updated");
}

// From the first call on, the stored switch decides and the draft's content no longer does. The
// draft itself is kept, so it is there again when the switch goes back on.
void setSignatureEnabled(bool enabled, platform::Defaults& defaults) {
    (void)defaults.set(signatureEnabledKey, enabled);
    Log::write(std::string("Email signature: ") + (enabled ? "enabled" : "disabled"));
}

// The paragraphs go from medium through wording, tone and length to the signature and the person's
// own rule. A reply with a letter profile, a signature and no own rule gets five of them; the same
// profile for a new text gets four, without the wording brief.
std::string codexInstructions(const ReplyProfile& profile, ReplyTaskKind kind) {
    // A translation returns before anything of the profile is read, so neither the signature nor
    // the person's own rule reaches it.
    if (kind == ReplyTaskKind::translate) {
        return {};
    }
    const bool compose = kind == ReplyTaskKind::compose;
    std::vector<std::string> paragraphs{std::string(mediumParagraph(profile.medium, compose))};
    // The brief tells the model not to take the spoken words as final wording. It is added only
    // where the task is a reply or may turn out to be one.
    if (kind == ReplyTaskKind::reply || kind == ReplyTaskKind::automatic) {
        paragraphs.emplace_back(kind == ReplyTaskKind::reply ? briefReply : briefAuto);
    }
    paragraphs.emplace_back(toneParagraph(profile.tone, compose));
    paragraphs.emplace_back(lengthParagraph(profile.length, compose));
    const auto signature = trimmedProfileText(profile.signature);
    // Tested before the signature, so a chat profile that does carry one still tells the model not
    // to add it.
    if (profile.medium == ReplyProfile::Medium::chat) {
        paragraphs.emplace_back("Never append a signature.");
    } else if (!signature.empty()) {
        paragraphs.push_back(
            "When the reply ends with a sign-off, append this signature on the following line, "
            "exactly as written, preserving its line breaks:\n" +
            signature);
    } else {
        // Sent also when the signature holds only white space, because the trimmed text is what
        // was tested.
        paragraphs.emplace_back(
            "Do not invent a signature or a name placeholder: end with the sign-off line only.");
    }
    // Has to stay last: its wording claims precedence over "the guidance above", which would not
    // cover a paragraph placed after it.
    if (const auto extra = trimmedProfileText(profile.extra); !extra.empty()) {
        paragraphs.push_back(
            "The user's own standing rule for this application, which overrides the guidance above "
            "where they disagree: " +
            extra);
    }
    return platform::Text::joined(paragraphs, "\n");
}

} // namespace marlet::ReplyProfiles
