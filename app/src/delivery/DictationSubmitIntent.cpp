/*
 * Ties one Return key to the field that was focused when it was armed, and sends it only after the
 * dictated text is seen there. Arming stores the process, the element, its value and the typing
 * generation; submitting schedules checks on the main queue that compare the live state with that
 * snapshot. Each check ends by giving up, sending Return or scheduling the next one, so one
 * submission posts at most one Return.
 */
#include "delivery/DictationSubmitIntent.hpp"

#include "accessibility/AXText.hpp"
#include "common/Log.hpp"
#include "input/SecureInput.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/DispatchQueue.hpp"

#include <iterator>

namespace marlet {

namespace {

// Both sides are normalised to NFC first, so a field that returns й as и plus a combining breve
// still matches.
bool containsCanonically(std::string_view text, std::string_view part) {
    return platform::Text::nfc(text).find(platform::Text::nfc(part)) != std::string::npos;
}

std::optional<std::int32_t> frontmostProcess() {
    return platform::Desktop::current().workspace().frontmostPid();
}

} // namespace

bool DictationAutoSubmitPolicy::insertionVerified(std::string_view before, std::string_view current,
                                                  std::string_view inserted,
                                                  const std::optional<std::string>& verifiedLivePrefix) {
    // An empty insertion is refused here because an empty string is found in every text and would
    // pass as arrived.
    if (inserted.empty() || !containsCanonically(current, inserted)) {
        return false;
    }
    const bool changed = !platform::Text::canonicallyEqual(current, before);
    // With live typing, part of the text was already in the field at arming. If `before` holds
    // "one" and "one two" is inserted, a changed field that contains "one two" is enough. If the
    // live prefix was already the whole text, no change can be expected, so none is demanded.
    if (verifiedLivePrefix && !verifiedLivePrefix->empty() &&
        platform::Text::nfc(inserted).starts_with(platform::Text::nfc(*verifiedLivePrefix)) &&
        containsCanonically(before, *verifiedLivePrefix)) {
        return changed || platform::Text::canonicallyEqual(inserted, *verifiedLivePrefix);
    }
    // Without such a prefix, text that already stood in the field proves nothing: inserting "ok"
    // into a field that held "ok" stays unverified.
    return !containsCanonically(before, inserted) && changed;
}

std::optional<DictationSubmitIntent>
DictationSubmitIntent::arm(const std::optional<std::string>& verifiedLivePrefix) {
    auto pid = frontmostProcess();
    auto focus = pid ? AXText::focusedElementOfApp(*pid) : AXText::AppFocus{};
    if (!focus.element || AXText::pid(*focus.element) != pid) {
        Log::write("dictation Return: no stable focused field; recording will finish without sending");
        return std::nullopt;
    }
    const platform::AXElement field = *focus.element;
    platform::Desktop::current().accessibility().setMessagingTimeout(field, AXText::focusedElementTimeout);
    auto value =
        AXText::isEditable(field) && !AXText::isSecureField(field) ? AXText::readValue(field) : std::nullopt;
    if (!value) {
        Log::write("dictation Return: field is not readable/editable; recording will finish without sending");
        return std::nullopt;
    }
    return DictationSubmitIntent{*pid, field, *value, verifiedLivePrefix,
                                 LayoutSwitcher::shared().typedGen()};
}

void DictationSubmitIntent::submit(std::string text) const {
    if (text.empty()) {
        return;
    }
    platform::DispatchQueue::main().asyncAfter(DictationAutoSubmitPolicy::checkDelays[0],
                                               [self = *this, text] { self.check(text, 0); });
}

// The process, typing generation and secure input are compared before the accessibility calls. The
// last term tests the optional, so a readable but empty field still counts as unchanged.
bool DictationSubmitIntent::unchanged() const {
    if (frontmostProcess() != pid || LayoutSwitcher::shared().typedGen() != typedGeneration ||
        SecureInput::writeVerdict() != SecureInput::WriteVerdict::allow) {
        return false;
    }
    auto focus = AXText::focusedElementOfApp(pid);
    return focus.element && *focus.element == field && AXText::readValue(field);
}

void DictationSubmitIntent::check(std::string text, std::size_t index) const {
    if (!unchanged()) {
        Log::write("dictation Return: focus or user input changed; text left without sending");
        return;
    }
    // If the value became unreadable since `unchanged`, the empty substitute cannot verify,
    // because `submit` lets no empty text through.
    if (DictationAutoSubmitPolicy::insertionVerified(before, AXText::readValue(field).value_or(""), text,
                                                     verifiedLivePrefix)) {
        LayoutSwitcher::shared().sendKey(platform::KeyCode::returnKey, 0);
        Log::write("dictation Return: inserted text verified; Return sent to original field");
        return;
    }
    if (index + 1 >= std::size(DictationAutoSubmitPolicy::checkDelays)) {
        Log::write("dictation Return: insertion not verified; text left in field without sending");
        return;
    }
    // Each delay starts at the previous check, so the four checks come about 0.18, 0.56, 1.28 and
    // 2.53 seconds after `submit`. The lambda owns a copy of the intent, which may outlive the
    // caller's.
    platform::DispatchQueue::main().asyncAfter(DictationAutoSubmitPolicy::checkDelays[index + 1],
                                               [self = *this, text, index] { self.check(text, index + 1); });
}

} // namespace marlet
