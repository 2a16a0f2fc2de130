/*
 * Checks over the accessibility API, against one absolute deadline, that a text field still holds
 * the expected selection and may be written to. The public reads share the same helpers: bound
 * shortens the messaging timeout before a read, answerOf flattens the result to a code and an
 * optional value, and TimeoutRestore undoes the shortening on exit. confirmField goes through its
 * stages from cheap to costly and stops at the first refusal, while sample makes three reads and
 * answers with what it compared. Refusals of confirmField are logged with their stage and the time
 * left.
 */
#include "keyexit/PolishSelectionConfirmationReader.hpp"

#include "accessibility/AXText.hpp"
#include "common/Log.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/runtime/Thread.hpp"

#include <algorithm>
#include <cmath>

namespace marlet::PolishSelectionConfirmationReader {
namespace {

using Metadata = PolishSelectionConfirmation::SecurityMetadata;
using platform::AXError;
using platform::AXValue;

// Gives the queue its label and priority in a default constructor, so that it can be made without
// arguments as a shared object of the platform.
struct ConfirmationQueue {
    platform::DispatchQueue queue{std::string(queueLabel), platform::QualityOfService::userInitiated};
};

platform::Accessibility& confirmationAccessibility() {
    return platform::Desktop::current().accessibility();
}

// Bounds the element's next request by the time left; false when none is left.
bool bound(const platform::AXElement& element, double deadline) {
    const double left = remaining(deadline);
    // Zero is refused along with negative values, because the macOS accessibility API takes a
    // timeout of 0 as a return to the default one, not as no wait.
    if (left <= 0) {
        return false;
    }
    // With 0.05 s left the timeout is 0.05 s; with 2 s left it is readTimeout.
    element.setMessagingTimeout(std::min(PolishSelectionConfirmation::readTimeout, static_cast<float>(left)));
    return true;
}

// Names only the type of a value, so that the log can tell answers apart without holding the
// field's text.
std::string shapeOf(const std::optional<AXValue>& value) {
    if (!value) {
        return "nil";
    }
    if (value->is<bool>()) {
        return "boolean";
    }
    if (value->is<std::string>()) {
        return "string";
    }
    return value->is<platform::AXElement>() ? "element" : "other";
}

std::string flag(bool value) {
    return value ? "true" : "false";
}

// One accessibility answer in a form that can be logged: code 0 comes with a value, an error code
// comes without one.
struct Answer {
    std::int32_t code = 0;
    std::optional<AXValue> value;
};

Answer answerOf(const platform::AXResult<AXValue>& result) {
    return result ? Answer{0, *result} : Answer{platform::code(result.error()), std::nullopt};
}

// Puts the standard timeout back on every way out.
struct TimeoutRestore {
    // A reference, so the element must outlive this guard; sample and confirmField both pass their
    // own parameter.
    const platform::AXElement& element;
    ~TimeoutRestore() { element.setMessagingTimeout(standardTimeout); }
};

// The answer is false in every case, which lets a caller write "condition || refuse(...)" and log
// only when the condition fails.
bool refuse(std::string_view stage, double deadline) {
    logRefusal(stage, deadline);
    return false;
}

bool frontmostIs(int pid) {
    const auto front = platform::Desktop::current().workspace().frontmostApplication();
    return front && front->pid == pid;
}

// The editability stage; true when the field may go on to the focus stage.
bool editable(const platform::AXElement& element, double deadline) {
    if (!bound(element, deadline)) {
        return refuse("editable-deadline", deadline);
    }
    const Answer answer = answerOf(confirmationAccessibility().copyAttributeValue(element, "AXIsEditable"));
    Log::write("polish/field: editable response AXcode=" + std::to_string(answer.code) +
               " shape=" + shapeOf(answer.value));
    const bool isBool = answer.value && answer.value->is<bool>();
    // A boolean answer is final: a field that says it is not editable is refused here without
    // trying the fallback below.
    if (answer.code == 0 && isBool) {
        return *answer.value->get<bool>() || refuse("not-editable", deadline);
    }
    // Only an element that lacks the attribute gets the second question, whether its selected
    // range can be set. Another error, or a value that is not a boolean, refuses the field further
    // down.
    const bool missing = answer.code == platform::code(AXError::attributeUnsupported) ||
                         answer.code == platform::code(AXError::noValue);
    if (missing && !answer.value) {
        // The first request has used up part of the time, so the timeout is worked out again for
        // the second one.
        if (!bound(element, deadline)) {
            return refuse("range-settable-deadline", deadline);
        }
        const auto settable = confirmationAccessibility().isAttributeSettable(element, "AXSelectedTextRange");
        const std::int32_t code = settable ? 0 : platform::code(settable.error());
        // A failed query counts as not settable; the code in the log line tells it from a plain
        // no.
        const bool yes = settable && *settable;
        Log::write("polish/field: selection-settable editableAXcode=" + std::to_string(answer.code) +
                   " AXcode=" + std::to_string(code) + " settable=" + flag(yes));
        return yes || refuse("not-editable", deadline);
    }
    Log::write("polish/field: editable unavailable AXcode=" + std::to_string(answer.code) + " bool=" + flag(isBool));
    return refuse("editable-unavailable", deadline);
}

} // namespace

platform::DispatchQueue& queue() {
    return platform::Platform::current().shared<ConfirmationQueue>().queue;
}

// Negative once the deadline has passed.
double remaining(double deadline) {
    return deadline - systemUptimeNow();
}

// Compares the texts on the spot, so the sample carries the range and two match flags instead of
// the field's contents.
PolishSelectionConfirmation::Sample sample(const platform::AXElement& element, const std::string& expectedSelected,
                                           const std::string& expectedValue, double deadline) {
    const TimeoutRestore restore{element};
    if (!bound(element, deadline)) {
        return PolishSelectionConfirmation::Sample::unavailable();
    }
    const std::optional<platform::AXRange> range = AXText::selectedRange(element);
    if (!bound(element, deadline)) {
        return PolishSelectionConfirmation::Sample::unavailable();
    }
    const bool selectedMatches = AXText::readSelectedText(element) == expectedSelected;
    if (!bound(element, deadline)) {
        return PolishSelectionConfirmation::Sample::unavailable();
    }
    const bool valueMatches = AXText::readValue(element) == expectedValue;
    // The last read can itself run past the deadline, and a late result is dropped. Exactly 0 s
    // left still passes here, whereas bound would refuse to start another read with it.
    if (remaining(deadline) < 0) {
        return PolishSelectionConfirmation::Sample::unavailable();
    }
    return {range, selectedMatches, valueMatches};
}

bool confirmField(const platform::AXElement& element, int pid, double deadline) {
    if (!platform::Thread::isMainThread()) {
        return refuse("not-main", deadline);
    }
    if (!frontmostIs(pid)) {
        return refuse("frontmost-pid", deadline);
    }
    // Declared before the first bounded read, so that every return below restores the timeout; the
    // two refusals above have not touched it.
    const TimeoutRestore restore{element};
    // Role and subrole are both read before either is judged, so the log line shows the two
    // together.
    const Metadata role = readMetadata(element, "AXRole", deadline);
    const Metadata subrole = readMetadata(element, "AXSubrole", deadline);
    Log::write("polish/field: security role=" + describe(role) + " subrole=" + describe(subrole));
    if (!PolishSelectionConfirmation::isNonsecure(role, subrole)) {
        return refuse("secure-or-unreadable-metadata", deadline);
    }
    // No refuse here, since editable has already logged the stage that failed.
    if (!editable(element, deadline)) {
        return false;
    }
    // Focus is asked of the application, not of the field. The application is an element of its
    // own and needs its own timeout.
    const platform::AXElement app = confirmationAccessibility().applicationElement(pid);
    if (!bound(app, deadline)) {
        return refuse("focus-deadline", deadline);
    }
    const Answer focus = answerOf(confirmationAccessibility().copyAttributeValue(app, "AXFocusedUIElement"));
    const platform::AXElement* focused = focus.value ? focus.value->get<platform::AXElement>() : nullptr;
    // The focused element must equal the given one; another field of the same application fails
    // even if its text is the same.
    const bool exact = focus.code == 0 && focused && *focused == element;
    Log::write("polish/field: focus response AXcode=" + std::to_string(focus.code) + " shape=" +
               shapeOf(focus.value) + " exact=" + flag(exact));
    if (!exact) {
        Log::write("polish/field: exact focus refused AXcode=" + std::to_string(focus.code) +
                   " element=" + flag(focused != nullptr));
        return refuse("exact-focus", deadline);
    }
    if (remaining(deadline) < 0) {
        return refuse("completed-after-deadline", deadline);
    }
    // The requests above take time, in which another application may have come to the front, so
    // the first check is repeated as the last step.
    if (!frontmostIs(pid)) {
        return refuse("frontmost-pid-after-focus", deadline);
    }
    return true;
}

// A spent deadline gives the same unavailable kind as an unreadable attribute, so the caller has
// one case to refuse. The shortened timeout stays on the element; confirmField puts it back
// through its guard.
Metadata readMetadata(const platform::AXElement& element, std::string_view attribute, double deadline) {
    if (!bound(element, deadline)) {
        Log::write("polish/field: metadata deadline attribute=" + std::string(attribute));
        return Metadata::of(Metadata::Kind::unavailable);
    }
    const Answer answer = answerOf(confirmationAccessibility().copyAttributeValue(element, attribute));
    const Metadata metadata = classify(attribute, answer.code, answer.value);
    Log::write("polish/field: metadata response attribute=" + std::string(attribute) +
               " AXcode=" + std::to_string(answer.code) + " shape=" + shapeOf(answer.value));
    if (metadata.kind == Metadata::Kind::absent) {
        Log::write("polish/field: optional metadata absent attribute=" + std::string(attribute) +
                   " AXcode=" + std::to_string(answer.code));
    } else if (metadata.kind == Metadata::Kind::unavailable) {
        Log::write("polish/field: metadata unavailable attribute=" + std::string(attribute) +
                   " AXcode=" + std::to_string(answer.code) +
                   " string=" + flag(answer.value && answer.value->is<std::string>()));
    }
    return metadata;
}

// Sorts an answer into the four kinds, with unavailable for whatever fits no other. For example,
// noValue without a value is absent for AXSubrole but unavailable for AXRole, and code 0 with a
// boolean is unavailable too.
Metadata classify(std::string_view attribute, std::int32_t code, const std::optional<AXValue>& value) {
    if (code == platform::code(AXError::attributeUnsupported)) {
        return Metadata::of(Metadata::Kind::unsupported);
    }
    // A role always has a value; only a subrole may have none.
    if (code == platform::code(AXError::noValue) && !value && attribute == "AXSubrole") {
        return Metadata::of(Metadata::Kind::absent);
    }
    if (code == 0 && value && value->is<std::string>()) {
        return Metadata::known(*value->get<std::string>());
    }
    return Metadata::of(Metadata::Kind::unavailable);
}

// Answers with fixed words only, so a role outside the three named here shows up in the log as
// known-other and not by its own text.
std::string describe(const Metadata& metadata) {
    switch (metadata.kind) {
    case Metadata::Kind::unsupported:
        return "unsupported";
    case Metadata::Kind::absent:
        return "absent";
    case Metadata::Kind::unavailable:
        return "unavailable";
    case Metadata::Kind::known:
        break;
    }
    if (metadata.value == "AXTextArea") {
        return "text-area";
    }
    if (metadata.value == "AXTextField") {
        return "text-field";
    }
    return metadata.value == "AXSecureTextField" ? "secure-text-field" : "known-other";
}

void logRefusal(std::string_view stage, double deadline) {
    // Truncation goes towards zero: 1.5 ms past the deadline logs -1, and 0.4 ms past it logs 0.
    const auto ms = static_cast<long long>(std::trunc(remaining(deadline) * 1000));
    Log::write("polish/field: refused stage=" + std::string(stage) + " remainingMs=" + std::to_string(ms));
}

} // namespace marlet::PolishSelectionConfirmationReader
