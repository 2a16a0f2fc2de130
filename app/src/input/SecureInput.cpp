/*
 * A timer on a utility queue reads the system's secure input state and hands it to the main
 * thread, where a change updates the shared state, is logged and posts a notification. Write
 * verdicts combine that polled flag with a fresh accessibility probe of the focused field; the
 * probe decides unless it is unknown. The registry lookup of the holder feeds only the log and has
 * no part in a verdict.
 */
#include "input/SecureInput.hpp"

#include "accessibility/AXText.hpp"
#include "common/Localization.hpp"
#include "common/Log.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/IORegistry.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/Regex.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"

#include <atomic>
#include <charconv>
#include <memory>

namespace marlet {
namespace {

struct SecureInputState {
    // Atomic so that isOn can be read off the main thread; apply is what writes it.
    std::atomic<bool> isOn = false;
    std::optional<platform::Date> onSince; // main thread
    bool disarmedNoteLogged = false;       // main thread
    std::shared_ptr<platform::DispatchTimer> pollTimer;

    ~SecureInputState() {
        if (pollTimer) {
            pollTimer->cancel();
        }
    }
};

SecureInputState& secureInput() {
    return platform::Platform::current().shared<SecureInputState>();
}

// The registry names the first enabler of the session, which may no longer hold it: for the log only.
void reportHolder() {
    auto& desktop = platform::Desktop::current();
    // A dump that names no holder is passed over without a log line.
    auto pid = SecureInput::holderProcessID(platform::IORegistry::rootDump(desktop));
    if (!pid) {
        return;
    }
    auto application = desktop.workspace().runningApplication(*pid);
    std::string name = application && application->localizedName ? *application->localizedName
                                                                 : "pid " + std::to_string(*pid);
    Log::write("secure input: holder per ioreg - " + name + " (pid " + std::to_string(*pid) +
               "; the property sticks to the FIRST enabler of the session, name is for analysis only)");
}

// Runs on the main thread, queued there by poll. Polls that repeat the known state stop at the
// first check, so the log and the notification mark transitions only.
void apply(bool on) {
    auto& state = secureInput();
    if (on == state.isOn) {
        return;
    }
    state.isOn = on;
    // Reset on each transition, so noteDoubleTapDisarmed logs at most once per period.
    state.disarmedNoteLogged = false;
    const platform::Date now = platform::Clock::active().now();
    if (on) {
        state.onSince = now;
        Log::write(
            "secure input: ON - the system hides keys from interception; typing corrections are silent, "
            "modifier dictation works, paste is decided by the field under the caret");
        // Dumping and searching the registry is kept off the main thread.
        platform::DispatchQueue::global(platform::QualityOfService::utility).async(reportHolder);
    } else {
        // Cut to whole seconds, so 12.9 is logged as 12. Both ends are the moments a poll's result
        // was applied, hence the "~".
        const long long held = state.onSince ? static_cast<long long>(now - *state.onSince) : 0;
        state.onSince.reset();
        Log::write("secure input: off (held ~" + std::to_string(held) + " s)");
    }
    // Posted after the state is updated, so observers asking isOn see the new value.
    platform::NotificationCenter::defaultCenter().post(SecureInput::changedNotification);
}

void poll() {
    const bool on = platform::Desktop::current().inputEvents().isSecureEventInputEnabled();
    platform::DispatchQueue::main().async([on] { apply(on); });
}

} // namespace

void SecureInput::startPolling() {
    auto& state = secureInput();
    // A repeated call keeps the existing timer. The check is not locked, so calls must not
    // overlap.
    if (state.pollTimer) {
        return;
    }
    state.pollTimer = platform::DispatchQueue::global(platform::QualityOfService::utility)
                          .scheduleTimer(0, pollInterval, 0, poll);
}

// Answers from the last applied poll, not from the system, so it can lag a change; it is false
// before the first poll is applied.
bool SecureInput::isOn() {
    return secureInput().isOn;
}

std::string SecureInput::statusText() {
    return Localization::string("menu.secureInput",
                                "Скрытый ввод: система прячет клавиатуру — правки молчат, диктовка работает");
}

void SecureInput::noteDoubleTapDisarmed() {
    auto& state = secureInput();
    if (state.disarmedNoteLogged) {
        return;
    }
    state.disarmedNoteLogged = true;
    Log::write(
        "secure input: double ⇧ disarmed - keys between taps are invisible, a «clean» double tap cannot be "
        "proven");
}

// Unknown means the focused element or its role could not be read. Once the role is readable, a
// missing or non-text subrole counts as normal. The secure marker is accepted in either attribute,
// and the role is checked first to spare the second query.
SecureInput::FieldProbe SecureInput::probeFocusedField() {
    constexpr std::string_view secureRole = "AXSecureTextField";
    auto element = AXText::focusedElement(AXCallSite{"Marlet/SecureInput", "probeFocusedField()", 123});
    if (!element) {
        return FieldProbe::unknown;
    }
    auto role = AXText::copyAttribute(*element, "AXRole");
    const std::string* roleText = role ? role->get<std::string>() : nullptr;
    if (!roleText) {
        return FieldProbe::unknown;
    }
    if (*roleText == secureRole) {
        return FieldProbe::secure;
    }
    auto subrole = AXText::copyAttribute(*element, "AXSubrole");
    const std::string* subroleText = subrole ? subrole->get<std::string>() : nullptr;
    return subroleText && *subroleText == secureRole ? FieldProbe::secure : FieldProbe::normal;
}

// A secure field is denied even while the flag is off, and a normal one allowed even while it is
// on, since the flag covers the whole session rather than this field. The flag matters only for an
// unknown probe: on gives denyBlindAX, off gives allow.
SecureInput::WriteVerdict SecureInput::writeVerdict(bool secureInputOn, FieldProbe probe) {
    switch (probe) {
    case FieldProbe::secure:
        return WriteVerdict::denySecureField;
    case FieldProbe::normal:
        return WriteVerdict::allow;
    case FieldProbe::unknown:
        return secureInputOn ? WriteVerdict::denyBlindAX : WriteVerdict::allow;
    }
    // Reached only by a value outside the enumerators.
    return WriteVerdict::allow;
}

SecureInput::WriteVerdict SecureInput::writeVerdict() {
    return writeVerdict(isOn(), probeFocusedField());
}

// Takes the first match: a dump containing "kCGSSessionSecureInputPID"=412 gives 412.
std::optional<std::int32_t> SecureInput::holderProcessID(std::string_view registryDump) {
    auto pattern = platform::Regex::compile(R"("kCGSSessionSecureInputPID"=(\d+))");
    if (!pattern) {
        return std::nullopt;
    }
    auto match = pattern->firstMatch(registryDump);
    if (!match) {
        return std::nullopt;
    }
    const std::string digits = match->utf8(1);
    std::int32_t pid = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
    // The pattern admits digits of any length, so 9999999999 matches but overflows 32 bits;
    // from_chars reports an error and the answer is none.
    if (error != std::errc{} || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return pid;
}

} // namespace marlet
