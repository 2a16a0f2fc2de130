/*
 * Follows one stored experiment record through its life: enrolment picks an arm, the final action
 * fixes what is delivered, then exposure and outcome are noted. The whole record is a single JSON
 * text in the defaults, loaded and checked again at each step, so a value that does not fit counts
 * as no record. Order matters, since exposure and outcome are ignored until a final action has
 * been recorded. The clock and the draw are plain members of the fixture, which lets the tests
 * compare times and arms exactly.
 */
#include "onboarding/OnboardingMagicExperiment.hpp"

#include "platform/foundation/Defaults.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/FixtureBundle.hpp"

#include <gmock/gmock.h>
#include <limits>

namespace marlet {
namespace {

using E = OnboardingMagicExperiment;
using Arm = E::Arm;
using Delivery = E::Delivery;
using Outcome = E::Outcome;

class OnboardingMagicExperimentTest : public testing::AppTest {
protected:
    platform::Defaults& defaults = platform::Defaults::standard();
    // The fraction .25 has an exact binary form, and so do the sums with whole seconds below. That
    // allows times to be compared for equality after a trip through the stored text.
    double now = 1'700'000'000.25;
    int bucket = 10;
    // The two functions read the members when called, so changing `now` or `bucket` in a test
    // affects the next call without building a new experiment.
    E experiment{defaults, [this] { return now; }, [this] { return bucket; }};

    std::optional<std::string> stored() const { return defaults.string(E::recordKey); }

    // Writes a record directly, past the rules of enrolment, to put the experiment into a chosen
    // state.
    void store(E::Record record) { experiment.saveRecord(record); }
    // Builds the smallest record for an arm, with nothing recorded after enrolment. The bucket is
    // left to the caller, because magic and control need a fitting one and the other arms must
    // have none.
    E::Record enrolledAs(Arm arm, std::optional<int> withBucket = std::nullopt) {
        E::Record record;
        record.arm = arm;
        record.bucket = withBucket;
        record.enrolledAt = now;
        // An excluded record without a reason is not acceptable and would not load again.
        if (arm == Arm::excluded) {
            record.exclusion = E::Exclusion::existingInstall;
        }
        return record;
    }
};

TEST_F(OnboardingMagicExperimentTest, EnrolmentFollowsTheInstallAndTheSwitches) {
    struct Case {
        bool newInstall, ab, all, full;
        std::optional<Arm> arm;
        std::optional<E::Exclusion> exclusion;
        std::optional<int> bucket;
    };
    using X = E::Exclusion;
    // A new install with the A/B switch is drawn into a bucket. An existing one is never drawn:
    // with all switches on it joins the all arm, and with the A/B switch alone it is excluded. The
    // last flag matters for existing installs, which need the full onboarding ahead to join all,
    // while the second row shows a new install joining without it.
    const Case cases[] = {
        {true, true, true, true, Arm::magic, {}, 10}, // the draw wins over the all switch
        {true, false, true, false, Arm::all, {}, {}},
        {true, false, false, true, Arm::excluded, X::disabledAtEnrollment, {}},
        {false, false, true, true, Arm::all, {}, {}},
        {false, true, true, true, Arm::all, {}, {}},
        {false, true, false, true, Arm::excluded, X::existingInstall, {}},
        {false, false, true, false, Arm::excluded, X::existingInstall, {}},
    };
    for (const Case& c : cases) {
        (void)defaults.remove(E::recordKey);
        experiment.enroll(c.newInstall, c.ab, c.all, c.full);
        auto record = experiment.loadRecord();
        ASSERT_TRUE(record) << c.newInstall << c.ab << c.all << c.full;
        EXPECT_EQ(record->arm, c.arm) << c.newInstall << c.ab << c.all << c.full;
        EXPECT_EQ(record->exclusion, c.exclusion);
        EXPECT_EQ(record->bucket, c.bucket);
        EXPECT_EQ(record->enrolledAt, now);
        // None of the later fields may be filled at enrolment, since their absence is how the
        // following steps know that they are still to come.
        EXPECT_FALSE(record->finalActionAt || record->delivery || record->exposedAt || record->outcome);
    }
}

TEST_F(OnboardingMagicExperimentTest, TheBucketSplitsAtFiftyAndADrawOutsideStoresNothing) {
    struct Case {
        int bucket;
        std::optional<Arm> arm;
    };
    // Both sides of each border are tried: 0 to 49 is magic, 50 to 99 is control. For 100 and -1
    // nothing is stored at all, not even an exclusion, so the install stays without a record.
    for (const Case c : {Case{0, Arm::magic}, Case{49, Arm::magic}, Case{50, Arm::control},
                         Case{99, Arm::control}, Case{100, std::nullopt}, Case{-1, std::nullopt}}) {
        (void)defaults.remove(E::recordKey);
        bucket = c.bucket;
        experiment.enroll(true, true, false, true);
        EXPECT_EQ(stored().has_value(), c.arm.has_value()) << c.bucket;
        if (c.arm) {
            EXPECT_EQ(experiment.loadRecord()->arm, *c.arm) << c.bucket;
        }
    }
}

TEST_F(OnboardingMagicExperimentTest, AStoredValueBlocksEnrolmentAndOnlyAnExclusionTurnsToAll) {
    (void)defaults.set(E::recordKey, "{not json");
    // Tried as a new install and as an existing one. Presence of the stored value is enough to
    // block both, even though it cannot be read as a record.
    experiment.enroll(true, true, true, true);
    experiment.enroll(false, false, true, true);
    EXPECT_EQ(stored(), "{not json") << "an unreadable record is never overwritten";
    EXPECT_FALSE(experiment.recordFinalAction(true, true, true));

    store(enrolledAs(Arm::excluded));
    experiment.enroll(true, true, true, true);
    EXPECT_EQ(experiment.loadRecord()->arm, Arm::excluded) << "a new install with the A/B switch keeps it";
    // The same call as the one that succeeds below, except for the last flag.
    experiment.enroll(false, false, true, false);
    EXPECT_EQ(experiment.loadRecord()->arm, Arm::excluded) << "no full onboarding ahead";
    // Moves the clock so that the comparison covers the enrolment time. The expected record is
    // built with the later `now`, which means that the change to all is a fresh enrolment with a
    // new time and without the old exclusion.
    now += 5;
    experiment.enroll(false, false, true, true);
    EXPECT_EQ(experiment.loadRecord(), enrolledAs(Arm::all));

    // The same call leaves a control record alone, so an arm that was drawn is not changed by a
    // later switch.
    store(enrolledAs(Arm::control, 60));
    experiment.enroll(false, false, true, true);
    EXPECT_EQ(experiment.loadRecord()->arm, Arm::control);
}

TEST_F(OnboardingMagicExperimentTest, RecordsThatDoNotFitTheirArmAreRejected) {
    // Bucket 73 lies in the control half, so together with the magic arm it contradicts itself.
    auto magic73 = enrolledAs(Arm::magic, 73);
    // A bucket comes from a draw, and the all arm is not drawn, so even the valid number 10 does
    // not belong here.
    auto allWithBucket = enrolledAs(Arm::all, 10);
    auto endless = enrolledAs(Arm::all);
    endless.enrolledAt = std::numeric_limits<double>::infinity();
    auto excludedWithout = enrolledAs(Arm::excluded);
    excludedWithout.exclusion.reset();
    auto otherSchema = enrolledAs(Arm::all);
    otherSchema.schema = 2;
    for (const auto& record : {magic73, allWithBucket, endless, excludedWithout, otherSchema}) {
        EXPECT_FALSE(record.isAcceptable()) << record.encoded();
    }
    // The same rule is applied on loading: a record that parses well but does not fit its arm
    // comes back as none.
    store(magic73);
    EXPECT_FALSE(experiment.loadRecord());
    (void)defaults.set(E::recordKey,
                       R"({"arm":"sideways","enrolledAt":1,"experiment":"onboarding_magic_v1","schema":1})");
    EXPECT_FALSE(experiment.loadRecord()) << "an unknown case name";
    (void)defaults.set(E::recordKey,
                       R"({"arm":"all","enrolledAt":1e999,"experiment":"onboarding_magic_v1","schema":1})");
    // 1e999 is beyond the range of a double, so this number cannot become a finite time.
    EXPECT_FALSE(experiment.loadRecord()) << "an enrolment time that is not finite";
    (void)defaults.set(E::recordKey,
                       R"({"arm":"all","enrolledAt":"today","experiment":"onboarding_magic_v1","schema":1})");
    EXPECT_FALSE(experiment.loadRecord()) << "a time that is no number";
    (void)defaults.set(E::recordKey, R"({"arm":"all","bucket":null,"enrolledAt":1,"experiment":)"
                                     R"("onboarding_magic_v1","extra":3,"schema":1})");
    // The earlier record with bucket 10 in the all arm was refused; with null the same field does
    // no harm.
    EXPECT_TRUE(experiment.loadRecord()) << "null reads as absent, extra keys are ignored";
}

TEST_F(OnboardingMagicExperimentTest, TheRecordIsStoredAsSortedCompactText) {
    bucket = 7;
    experiment.enroll(true, true, false, true);
    // Fields without a value are left out and not written as null. The keys are in alphabetical
    // order without spaces, so the same record gives the same text.
    EXPECT_EQ(stored(), R"({"arm":"magic","bucket":7,"enrolledAt":1700000000.25,)"
                        R"("experiment":"onboarding_magic_v1","schema":1})");
    // The clock moves once and then stands still for three calls, so the exposure, the final
    // action and the end share one time while the enrolment keeps its own.
    now = 1'700'000'010.5;
    EXPECT_TRUE(experiment.recordFinalAction(true, true, false));
    experiment.recordExposure();
    experiment.recordOutcome(Outcome::skipped);
    EXPECT_EQ(stored(), R"({"arm":"magic","bucket":7,"delivery":"magic","enrolledAt":1700000000.25,)"
                        R"("experiment":"onboarding_magic_v1","exposedAt":1700000010.5,)"
                        R"("finalActionAt":1700000010.5,"finishedAt":1700000010.5,"outcome":"skipped",)"
                        R"("schema":1})");
}

TEST_F(OnboardingMagicExperimentTest, TheFinalActionDeliversByArmAndSwitchesOnce) {
    struct Case {
        Arm arm;
        std::optional<int> bucket;
        bool ab, all;
        Delivery delivery;
        bool magic;
    };
    // The switches are read again at the final action. With the A/B switch on, a drawn arm gets
    // its own delivery, even if the all switch is on too. With it off, a magic record falls back
    // to the all switch and, without that, to disabled. The last column is the returned value:
    // true for the deliveries magic and all.
    const Case cases[] = {
        {Arm::magic, 3, true, false, Delivery::magic, true},
        {Arm::control, 80, true, true, Delivery::control, false},
        {Arm::magic, 3, false, true, Delivery::all, true},
        {Arm::magic, 3, false, false, Delivery::disabled, false},
        {Arm::all, {}, true, false, Delivery::disabled, false},
        {Arm::all, {}, false, true, Delivery::all, true},
    };
    for (const Case& c : cases) {
        store(enrolledAs(c.arm, c.bucket));
        // An action that is not visible does not use up the one chance; the visible call after it
        // still decides.
        EXPECT_FALSE(experiment.recordFinalAction(false, c.ab, c.all)) << "not visible";
        EXPECT_FALSE(experiment.loadRecord()->delivery);
        now += 1;
        EXPECT_EQ(experiment.recordFinalAction(true, c.ab, c.all), c.magic) << static_cast<int>(c.arm);
        auto record = experiment.loadRecord();
        EXPECT_EQ(record->delivery, c.delivery);
        EXPECT_EQ(record->finalActionAt, now);
        // A control delivery has no separate moment of exposure, so it is stamped together with
        // the action. The others wait for recordExposure.
        EXPECT_EQ(record->exposedAt, c.delivery == Delivery::control ? std::optional(now) : std::nullopt);
        // The second call answers false even in rows where the first said true, so the magic
        // cannot be started twice from one record.
        EXPECT_FALSE(experiment.recordFinalAction(true, c.ab, c.all)) << "taken once";
    }
    // An excluded record takes no part: both switches are on, and still no action time is written.
    store(enrolledAs(Arm::excluded));
    EXPECT_FALSE(experiment.recordFinalAction(true, true, true));
    EXPECT_FALSE(experiment.loadRecord()->finalActionAt);
}

TEST_F(OnboardingMagicExperimentTest, TheOutcomeFollowsTheDeliveryAndTheFirstOneWins) {
    struct Case {
        Arm arm;
        std::optional<int> bucket;
        bool ab, all;
        std::optional<Outcome> given, stored;
    };
    // The delivery has the first word and the given outcome the second. Control ends as
    // controlCompleted even when skipped is passed, and a disabled delivery ends as disabled even
    // when magicCompleted is passed. For the running deliveries the given outcome is stored, and
    // giving none means interrupted.
    const Case cases[] = {
        {Arm::control, 80, true, false, Outcome::skipped, Outcome::controlCompleted},
        {Arm::control, 80, true, false, std::nullopt, Outcome::controlCompleted},
        {Arm::magic, 3, true, false, std::nullopt, Outcome::interrupted},
        {Arm::all, {}, false, true, Outcome::renderFailed, Outcome::renderFailed},
        {Arm::all, {}, false, false, Outcome::magicCompleted, Outcome::disabled},
    };
    for (const Case& c : cases) {
        store(enrolledAs(c.arm, c.bucket));
        experiment.recordOutcome(c.given);
        EXPECT_FALSE(experiment.loadRecord()->outcome) << "no final action yet";
        experiment.recordFinalAction(true, c.ab, c.all);
        now += 2;
        experiment.recordOutcome(c.given);
        // A second, different ending is offered at once. It must not replace the first, so the
        // interrupted row stays interrupted.
        experiment.recordOutcome(Outcome::magicCompleted);
        auto record = experiment.loadRecord();
        EXPECT_EQ(record->outcome, c.stored);
        EXPECT_EQ(record->finishedAt, now);
    }
}

TEST_F(OnboardingMagicExperimentTest, ExposureIsNotedOnceForAMagicDeliveryStillRunning) {
    store(enrolledAs(Arm::magic, 3));
    experiment.recordExposure();
    EXPECT_FALSE(experiment.loadRecord()->exposedAt) << "nothing delivered yet";
    experiment.recordFinalAction(true, true, false);
    // The first exposure comes 3 seconds after the action and the second 3 seconds later. The
    // stored time must be the earlier one.
    now += 3;
    experiment.recordExposure();
    const double exposed = now;
    now += 3;
    experiment.recordExposure();
    EXPECT_EQ(experiment.loadRecord()->exposedAt, exposed);
}

TEST_F(OnboardingMagicExperimentTest, OnlyAStoredBooleanTrueTurnsASwitchOn) {
    EXPECT_FALSE(experiment.abEnabled());
    struct Case {
        platform::Defaults::Value value;
        bool on;
    };
    // Stored values of other types do not switch anything on, neither the number 1 nor the text
    // "true".
    for (const Case& c : {Case{true, true}, Case{false, false}, Case{1, false}, Case{"true", false}}) {
        (void)defaults.set(E::allDefaultsKey, c.value);
        EXPECT_EQ(experiment.allEnabled(), c.on);
    }

    // Supplies an Info dictionary with a Boolean for one switch and a number for the other, so the
    // same strict rule can be checked for that source.
    testing::FixtureBundle bundle(home(), {{"CFBundleIdentifier", "com.marlet"},
                                           {std::string(E::abInfoKey), true},
                                           {std::string(E::allInfoKey), 1}});
    EXPECT_TRUE(experiment.abEnabled()) << "the Info dictionary speaks while the defaults hold nothing";
    (void)defaults.remove(E::allDefaultsKey);
    // The loop above left a value under the defaults key. It had to be removed first, or the Info
    // entry would not have been consulted.
    EXPECT_FALSE(experiment.allEnabled()) << "a number is no Boolean";
    (void)defaults.set(E::abDefaultsKey, false);
    // The Info dictionary still says true. A stored false is an answer and ends the search; it is
    // not treated as a missing value.
    EXPECT_FALSE(experiment.abEnabled()) << "the defaults' false wins";
}

} // namespace
} // namespace marlet
