/*
 * Carries a finished dictation to its end: through a stored voice command, if one matches, or
 * straight to the frontmost application. deliverWithVoiceCommands makes the choice,
 * handleCommandResult turns the outcome of a command into a delivery, and deliverToTarget is the
 * shared last step that checks the target and pastes. The same canPaste test is passed along the
 * whole way and asked again at later stages, since the focus may change while a command runs.
 */
#include "dictation/DictationDelivery.hpp"

#include "common/Log.hpp"
#include "delivery/DeliveryTargetCheck.hpp"
#include "delivery/DeliveryTargetPolicy.hpp"
#include "delivery/DictationFocusRequest.hpp"
#include "delivery/DictationOrdinaryDeliveryRule.hpp"
#include "delivery/Paste.hpp"
#include "dictation/DictationHistory.hpp"
#include "dictation/VoiceCommandNotice.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Text.hpp"

namespace marlet::DictationDelivery {

void deliverWithVoiceCommands(std::string text, std::shared_ptr<DictationFocusRequest> focusRequest,
                              bool allowLineBreakOnly, bool allowsVoiceCommands, Completion completion,
                              VoiceCommands::Runner run) {
    // Holds the focus request alive and evaluates the rule at each call, not once here. Without a
    // request writing is allowed.
    CanPaste canPaste = [focusRequest] {
        return !focusRequest || DictationOrdinaryDeliveryRule::allows(*focusRequest);
    };
    if (allowsVoiceCommands) {
        if (auto matched = VoiceCommands::matchStored(text)) {
            Log::write("Custom dictation command: inputChars=" +
                       std::to_string(platform::Text::graphemeCount(matched->argument)));
            // The callback keeps its own copies of the text, the test and the completion, so it
            // does not depend on this call's locals still existing.
            run(matched->command.command, matched->argument,
                [text, canPaste, allowLineBreakOnly, completion,
                 phrase = matched->command.name](const VoiceCommandResult& result) {
                    // The notice does not end the delivery; the result still goes through
                    // handleCommandResult, which calls or passes on the completion.
                    if (!result.ran) {
                        VoiceCommandNotice::shared().cannotRun(phrase);
                    }
                    handleCommandResult(result, text, canPaste, allowLineBreakOnly, completion);
                });
            // The dictation must not also be pasted here, as the command's result decides what is
            // written.
            return;
        }
    }
    if (!canPaste()) {
        completion(false);
        return;
    }
    deliverToTarget(std::move(text), TextWriteOrigin::dictation, allowLineBreakOnly, std::move(canPaste),
                    std::move(completion));
}

void handleCommandResult(const VoiceCommandResult& result, const std::string& dictated, CanPaste canPaste,
                         bool allowLineBreakOnly, Completion completion) {
    switch (result.kind) {
    case VoiceCommandResult::Kind::output:
        if (!canPaste()) {
            // The command has already run, so its output is recorded before the failure is
            // reported; otherwise the text would be lost.
            DictationHistory::record(result.text);
            completion(false);
            return;
        }
        deliverToTarget(result.text, TextWriteOrigin::voiceCommand, allowLineBreakOnly, std::move(canPaste),
                        std::move(completion));
        return;
    case VoiceCommandResult::Kind::failed:
        Log::write("Custom dictation command failed; trying original dictation in its original editor");
        if (!canPaste()) {
            completion(false);
            return;
        }
        // Falls back to the words as dictated, under the dictation origin, so deliverToTarget does
        // not treat them as command output.
        deliverToTarget(dictated, TextWriteOrigin::dictation, allowLineBreakOnly, std::move(canPaste),
                        std::move(completion));
        return;
    case VoiceCommandResult::Kind::silent:
        // A command without output leaves nothing to paste, yet the dictation counts as done.
        completion(true);
        return;
    }
}

void deliverToTarget(std::string text, TextWriteOrigin origin, bool allowLineBreakOnly, CanPaste canPaste,
                     Completion completion) {
    const auto app = platform::Desktop::current().workspace().frontmostApplication();
    // Both callbacks below need the completion and the text, so each is moved once into shared
    // storage instead of being copied per callback.
    auto done = std::make_shared<Completion>(std::move(completion));
    auto shared = std::make_shared<std::string>(std::move(text));
    DeliveryTargetCheck::run(
        app, DeliveryTargetPolicy::isNoFieldNoTypingEnabled(), DictationHistory::isEnabled(), std::nullopt,
        [shared, origin, allowLineBreakOnly, canPaste = std::move(canPaste), done] {
            Paste::pasteText(*shared, origin, allowLineBreakOnly, canPaste, *done);
        },
        [shared, origin, done] {
            // Only command output is recorded here; a dictation that finds no target just reports
            // false.
            if (origin == TextWriteOrigin::voiceCommand) {
                DictationHistory::record(*shared);
            }
            (*done)(false);
        });
}

} // namespace marlet::DictationDelivery
