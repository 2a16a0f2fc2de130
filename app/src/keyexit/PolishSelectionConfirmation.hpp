#pragma once

#include "platform/desktop/AXValue.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace marlet {

// The system uptime in seconds: a monotonic clock.
double systemUptimeNow();

// The proof that a selection in another application is exactly the one a paste expects: samples and
// authority facts turned into a verdict that a paste may consume once, and the guarded chord that
// posts the paste only while the facts hold. Holds no timers and reads nothing itself. Main thread.
class PolishSelectionConfirmation {
public:
    static constexpr double proofWindow = 0.4;
    static constexpr double lateReadInterval = 0.04;
    static constexpr float readTimeout = 0.08f;

    enum class Verdict { waiting, ready, refused };

    // One read of the field.
    struct Sample {
        std::optional<platform::AXRange> range; // none when the read failed
        bool selectedTextMatches = false;
        bool wholeValueMatches = false;

        static Sample unavailable() { return {}; }
        bool isExact(const platform::AXRange& expected) const {
            return range && *range == expected && selectedTextMatches && wholeValueMatches;
        }
    };

    // What nothing the person or another application did may have changed since the paste began.
    struct Authority {
        bool operation = true;         // this paste is still the one in flight
        bool physicalInput = true;     // no physical key or mouse input since the selection was made
        bool typed = true;             // no key typed since the request was sent
        bool cursor = true;            // no click or focus change handled by the layout switcher
        bool focus = true;             // focus unchanged
        bool field = true;             // still the focused field of the expected application
        bool nonsecureEditable = true; // not secure, editable
        bool clipboard = true;         // the pasteboard lease is untouched

        static Authority granted() { return {}; }
        bool allTrue() const {
            return operation && physicalInput && typed && cursor && focus && field && nonsecureEditable && clipboard;
        }
    };

    // What a read of the role or the subrole gave.
    struct SecurityMetadata {
        enum class Kind { known, unsupported, absent, unavailable };
        Kind kind = Kind::unavailable;
        std::string value; // the attribute's value when known

        static SecurityMetadata known(std::string v) { return {Kind::known, std::move(v)}; }
        static SecurityMetadata of(Kind kind) { return {kind, {}}; }
        bool operator==(const SecurityMetadata&) const = default;
    };

    explicit PolishSelectionConfirmation(platform::AXRange expected) : expected_(expected) {}

    // `elapsed`: seconds since the late path began.
    Verdict observe(const Sample& sample, const Authority& authority, double elapsed);
    // True exactly once, for a ready record whose final facts still hold.
    bool consume(const Sample& sample, const Authority& authority, double elapsed);

    const platform::AXRange& expected() const { return expected_; }
    std::int64_t reads() const { return reads_; }
    Verdict verdict() const { return verdict_; }
    bool consumed() const { return consumed_; }

    // Whether a field of that role and subrole may be written.
    static bool isNonsecure(const SecurityMetadata& role, const SecurityMetadata& subrole);

    using Clock = std::function<double()>;
    using PreCheck = std::function<bool(const Clock& clock, double deadline)>;

    // Posts the four events of a modifier chord (modifier down, key down, key up, modifier up) by
    // index. Nothing is posted when the pre-check says no or the deadline has passed. Once the
    // modifier is down the key goes only while the guard agrees and the deadline holds, and the
    // modifier is always released last. True when the key was posted.
    static bool guardedPaste(const Clock& clock, const PreCheck& preCheck, const std::function<bool()>& guard,
                             const std::function<bool(int index)>& postEvent, double deadline);

private:
    platform::AXRange expected_;
    std::int64_t reads_ = 0;
    Verdict verdict_ = Verdict::waiting;
    bool consumed_ = false;
};

} // namespace marlet
