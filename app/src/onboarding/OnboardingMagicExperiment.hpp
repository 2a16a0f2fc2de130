#pragma once

#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/RawValues.hpp"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace marlet {

// Which presentation a new person's first run gets, the ordinary window or the magic scene before
// it, and one small record of that choice and of how the run ended, so the two can be compared. The
// record is one JSON text in the defaults; nothing leaves the Mac. Every operation is quiet: an
// unreadable record makes it do nothing, and a stored value it cannot read is never overwritten.
// Main thread.
class OnboardingMagicExperiment {
public:
    enum class Arm { control, magic, all, excluded };
    enum class Exclusion { existingInstall, disabledAtEnrollment };
    enum class Delivery { control, magic, all, disabled };
    enum class Outcome { controlCompleted, magicCompleted, skipped, interrupted, renderFailed, disabled };

    static constexpr std::string_view experimentID = "onboarding_magic_v1";
    static constexpr int schema = 1;
    static constexpr std::string_view abDefaultsKey = "onboarding.magicAB.enabled.v1";
    static constexpr std::string_view abInfoKey = "MarletOnboardingMagicABEnabled";
    static constexpr std::string_view allDefaultsKey = "onboarding.magicAll.enabled.v1";
    static constexpr std::string_view allInfoKey = "MarletOnboardingMagicAllEnabled";
    static constexpr std::string_view recordKey = "onboarding.magicAB.record.v1";

    struct Record {
        std::string experiment{experimentID};
        int schema = OnboardingMagicExperiment::schema;
        Arm arm = Arm::excluded;
        std::optional<int> bucket;
        std::optional<Exclusion> exclusion;
        double enrolledAt = 0;
        std::optional<double> finalActionAt;
        std::optional<Delivery> delivery;
        std::optional<double> exposedAt;
        std::optional<double> finishedAt;
        std::optional<Outcome> outcome;

        bool operator==(const Record&) const = default;
        // Sorted keys, no whitespace, absent optionals left out.
        std::string encoded() const;
        // None when it is not JSON, lacks a required key or holds an unknown case name.
        static std::optional<Record> decode(std::string_view text);
        // The schema, the experiment, a finite enrolment time and an arm that fits its fields.
        bool isAcceptable() const;
    };

    // `now`: seconds since 1970. `drawBucket`: 0...99; anything else draws nothing.
    OnboardingMagicExperiment(platform::Defaults& defaults, std::function<double()> now,
                              std::function<int()> drawBucket);

    // Over the standard defaults, the wall clock and the secure draw.
    OnboardingMagicExperiment();
    static OnboardingMagicExperiment& shared();
    // A uniform 0...99 from the secure random source.
    static int secureBucket();

    // On only for a Boolean true in the defaults, or, when they hold nothing, in the Info dictionary.
    static bool isABEnabled();
    static bool isAllEnabled();
    bool abEnabled() const;
    bool allEnabled() const;

    std::optional<Record> loadRecord() const;
    void saveRecord(const Record& record);

    void enroll(bool newInstall, bool abEnabled, bool allEnabled, bool fullOnboarding);
    // True when the magic presentation is to be shown; taken once per record.
    bool recordFinalAction(bool onboardingVisible, bool abEnabled, bool allEnabled);
    void recordExposure();
    // None: how the delivery ends without an outcome of its own. The first outcome wins.
    void recordOutcome(std::optional<Outcome> outcome);

private:
    bool switchOn(std::string_view defaultsKey, std::string_view infoKey) const;
    Record fresh(Arm arm) const;

    platform::Defaults& defaults_;
    std::function<double()> now_;
    std::function<int()> drawBucket_;
};

namespace OnboardingMagicExperimentNames {
using E = OnboardingMagicExperiment;
inline constexpr platform::RawValues<E::Arm, 4> arms{{{
    {E::Arm::control, "control"},
    {E::Arm::magic, "magic"},
    {E::Arm::all, "all"},
    {E::Arm::excluded, "excluded"},
}}};
inline constexpr platform::RawValues<E::Exclusion, 2> exclusions{{{
    {E::Exclusion::existingInstall, "existingInstall"},
    {E::Exclusion::disabledAtEnrollment, "disabledAtEnrollment"},
}}};
inline constexpr platform::RawValues<E::Delivery, 4> deliveries{{{
    {E::Delivery::control, "control"},
    {E::Delivery::magic, "magic"},
    {E::Delivery::all, "all"},
    {E::Delivery::disabled, "disabled"},
}}};
inline constexpr platform::RawValues<E::Outcome, 6> outcomes{{{
    {E::Outcome::controlCompleted, "controlCompleted"},
    {E::Outcome::magicCompleted, "magicCompleted"},
    {E::Outcome::skipped, "skipped"},
    {E::Outcome::interrupted, "interrupted"},
    {E::Outcome::renderFailed, "renderFailed"},
    {E::Outcome::disabled, "disabled"},
}}};
} // namespace OnboardingMagicExperimentNames

} // namespace marlet
