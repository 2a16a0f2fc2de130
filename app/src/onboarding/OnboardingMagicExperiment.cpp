/*
 * Assigns an installation to an experiment arm once and records what then happened to it, as one
 * JSON record in the defaults store. enroll creates the record, recordFinalAction fixes what is
 * delivered, recordExposure notes that the magic was seen, and recordOutcome closes it. Each step
 * loads the record, checks that the earlier steps are present and its own is not, and saves it
 * whole, so repeated calls do not overwrite the first result. A record that fails decoding or its
 * consistency check is treated as none by these steps.
 */
#include "onboarding/OnboardingMagicExperiment.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Crypto.hpp"
#include "platform/foundation/Json.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/Platform.hpp"

#include <cmath>
#include <cstdint>
#include <limits>

namespace marlet {
namespace {

using E = OnboardingMagicExperiment;
namespace names = OnboardingMagicExperimentNames;
using platform::Json;

constexpr int experimentBucketCount = 100;
// Buckets 0 to 49 are magic and 50 to 99 control, an even split. Stored records are checked
// against this boundary, so moving it makes records on the wrong side unacceptable.
constexpr int experimentLastMagicBucket = 49;

E::Arm experimentArmOfBucket(int bucket) {
    return bucket <= experimentLastMagicBucket ? E::Arm::magic : E::Arm::control;
}

bool isExperimentBucket(int bucket) {
    return bucket >= 0 && bucket < experimentBucketCount;
}

template <typename T>
void putExperimentOptional(Json& object, const char* key, const std::optional<T>& value) {
    if (value) {
        object[key] = *value;
    }
}

template <typename Enum, std::size_t N>
void putExperimentName(Json& object, const char* key, const std::optional<Enum>& value,
                       const platform::RawValues<Enum, N>& table) {
    if (value) {
        object[key] = std::string(table.rawValue(*value));
    }
}

// Absent and null read as none; a value of another type fails the whole record.
struct ExperimentRecordReader {
    // Borrowed, so the parsed object has to outlive the reader.
    const Json& object;
    // Once false it stays false, and later reads of present fields yield none. The caller can read
    // everything and check once at the end.
    bool ok = true;

    const Json* field(const char* key) {
        auto it = object.find(key);
        return it == object.end() || it->is_null() ? nullptr : &*it;
    }
    std::optional<double> number(const char* key) {
        const Json* value = field(key);
        if (!value) {
            return std::nullopt;
        }
        ok = ok && value->is_number();
        return ok ? std::optional(value->get<double>()) : std::nullopt;
    }
    std::optional<int> integer(const char* key) {
        const Json* value = field(key);
        if (!value) {
            return std::nullopt;
        }
        // The type is tested first and the range before the cast, so a fraction, or a value such
        // as 3000000000, fails the record and is not cut down to an int.
        ok = ok && value->is_number_integer() &&
             value->get<std::int64_t>() >= std::numeric_limits<int>::min() &&
             value->get<std::int64_t>() <= std::numeric_limits<int>::max();
        return ok ? std::optional(static_cast<int>(value->get<std::int64_t>())) : std::nullopt;
    }
    std::optional<std::string> string(const char* key) {
        const Json* value = field(key);
        if (!value) {
            return std::nullopt;
        }
        ok = ok && value->is_string();
        return ok ? std::optional(value->get<std::string>()) : std::nullopt;
    }
    template <typename Enum, std::size_t N>
    std::optional<Enum> name(const char* key, const platform::RawValues<Enum, N>& table) {
        auto raw = string(key);
        if (!raw) {
            return std::nullopt;
        }
        auto parsed = table.parse(*raw);
        // A name missing from the table fails the record, just as a wrong type does. Renaming a
        // stored case therefore makes older records unreadable.
        ok = ok && parsed.has_value();
        return parsed;
    }
};

} // namespace

std::string E::Record::encoded() const {
    Json object = Json::object();
    object["experiment"] = experiment;
    object["schema"] = schema;
    object["arm"] = std::string(names::arms.rawValue(arm));
    // Empty optionals are left out and not written as null; the reader treats both alike.
    putExperimentOptional(object, "bucket", bucket);
    putExperimentName(object, "exclusion", exclusion, names::exclusions);
    object["enrolledAt"] = enrolledAt;
    putExperimentOptional(object, "finalActionAt", finalActionAt);
    putExperimentName(object, "delivery", delivery, names::deliveries);
    putExperimentOptional(object, "exposedAt", exposedAt);
    putExperimentOptional(object, "finishedAt", finishedAt);
    putExperimentName(object, "outcome", outcome, names::outcomes);
    return platform::dumpJson(object);
}

std::optional<E::Record> E::Record::decode(std::string_view text) {
    auto parsed = platform::parseJson(text);
    if (!parsed || !parsed->is_object()) {
        return std::nullopt;
    }
    ExperimentRecordReader read{*parsed};
    Record record;
    auto experiment = read.string("experiment");
    auto schemaValue = read.integer("schema");
    auto arm = read.name("arm", names::arms);
    auto enrolledAt = read.number("enrolledAt");
    record.bucket = read.integer("bucket");
    record.exclusion = read.name("exclusion", names::exclusions);
    record.finalActionAt = read.number("finalActionAt");
    record.delivery = read.name("delivery", names::deliveries);
    record.exposedAt = read.number("exposedAt");
    record.finishedAt = read.number("finishedAt");
    record.outcome = read.name("outcome", names::outcomes);
    // Optional fields count too: a malformed "outcome" clears ok and rejects a record whose four
    // required fields are all good.
    if (!read.ok || !experiment || !schemaValue || !arm || !enrolledAt) {
        return std::nullopt;
    }
    record.experiment = *experiment;
    record.schema = *schemaValue;
    record.arm = *arm;
    record.enrolledAt = *enrolledAt;
    return record;
}

bool E::Record::isAcceptable() const {
    if (schema != E::schema || experiment != experimentID || !std::isfinite(enrolledAt)) {
        return false;
    }
    switch (arm) {
    case Arm::control:
    case Arm::magic:
        // The arm has to match its bucket: magic with bucket 12 passes, magic with bucket 60 does
        // not.
        return bucket && isExperimentBucket(*bucket) && !exclusion && experimentArmOfBucket(*bucket) == arm;
    case Arm::all:
        return !bucket && !exclusion;
    case Arm::excluded:
        return !bucket && exclusion;
    }
    return false;
}

E::OnboardingMagicExperiment(platform::Defaults& defaults, std::function<double()> now,
                             std::function<int()> drawBucket)
    : defaults_(defaults), now_(std::move(now)), drawBucket_(std::move(drawBucket)) {}

E::OnboardingMagicExperiment()
    : OnboardingMagicExperiment(
          platform::Defaults::standard(), [] { return platform::Clock::active().now().unix(); },
          secureBucket) {}

E& E::shared() {
    return platform::Platform::current().shared<E>();
}

int E::secureBucket() {
    // Draws above the largest multiple of 100 are thrown back, so every bucket is equally likely.
    constexpr std::uint32_t limit =
        std::numeric_limits<std::uint32_t>::max() / experimentBucketCount * experimentBucketCount;
    for (;;) {
        const std::string bytes = platform::Crypto::randomBytes(sizeof(std::uint32_t));
        std::uint32_t value = 0;
        for (unsigned char byte : bytes) {
            value = value << 8 | byte;
        }
        // The limit is 4294967200, so the top 96 values are redrawn. Keeping them would make
        // buckets 0 to 95 slightly likelier than 96 to 99.
        if (value < limit) {
            return static_cast<int>(value % experimentBucketCount);
        }
    }
}

bool E::isABEnabled() {
    return shared().abEnabled();
}

bool E::isAllEnabled() {
    return shared().allEnabled();
}

bool E::abEnabled() const {
    return switchOn(abDefaultsKey, abInfoKey);
}

bool E::allEnabled() const {
    return switchOn(allDefaultsKey, allInfoKey);
}

bool E::switchOn(std::string_view defaultsKey, std::string_view infoKey) const {
    // A stored value decides alone. One that is not a boolean means off and does not fall back to
    // the bundle's entry.
    if (auto stored = defaults_.object(defaultsKey)) {
        return stored->type() == platform::Defaults::Value::Type::boolean && stored->asBool().value_or(false);
    }
    const Json* info = platform::Bundle::main().infoValue(infoKey);
    return info && info->is_boolean() && info->get<bool>();
}

std::optional<E::Record> E::loadRecord() const {
    auto text = defaults_.string(recordKey);
    if (!text) {
        return std::nullopt;
    }
    auto record = Record::decode(*text);
    // The unusable text stays in the store, so enroll still finds the key taken and does not enrol
    // again over it.
    return record && record->isAcceptable() ? record : std::nullopt;
}

void E::saveRecord(const Record& record) {
    (void)defaults_.set(recordKey, record.encoded());
}

E::Record E::fresh(Arm arm) const {
    Record record;
    record.arm = arm;
    record.enrolledAt = now_();
    return record;
}

void E::enroll(bool newInstall, bool abOn, bool allOn, bool fullOnboarding) {
    // Presence alone blocks a new enrolment, which keeps the arm stable between launches. The one
    // exception turns an excluded record into arm all when the full tour runs with the all switch
    // on, unless this is a new install under the A/B test.
    if (defaults_.object(recordKey)) {
        if (allOn && fullOnboarding && !(newInstall && abOn)) {
            if (auto record = loadRecord(); record && record->arm == Arm::excluded) {
                saveRecord(fresh(Arm::all));
            }
        }
        return;
    }
    if (newInstall && abOn) {
        const int bucket = drawBucket_();
        // Nothing is stored for an out-of-range draw, so a later call can still enrol this
        // installation.
        if (!isExperimentBucket(bucket)) {
            return;
        }
        Record record = fresh(experimentArmOfBucket(bucket));
        record.bucket = bucket;
        saveRecord(record);
        return;
    }
    // Reached by a new install only when the A/B switch is off, so the test takes precedence when
    // both switches are on.
    if (allOn && (newInstall || fullOnboarding)) {
        saveRecord(fresh(Arm::all));
        return;
    }
    Record record = fresh(Arm::excluded);
    // A new install gets here only with both switches off; an existing one gets here when the all
    // switch is off or the full tour is not shown.
    record.exclusion = newInstall ? Exclusion::disabledAtEnrollment : Exclusion::existingInstall;
    saveRecord(record);
}

bool E::recordFinalAction(bool onboardingVisible, bool abOn, bool allOn) {
    auto record = loadRecord();
    // finalActionAt makes this a one-time step: a second call returns false even if the first
    // delivered the magic.
    if (!onboardingVisible || !record || record->arm == Arm::excluded || record->finalActionAt) {
        return false;
    }
    const bool abArm = record->arm == Arm::control || record->arm == Arm::magic;
    // The switches are weighed again at the final action, so delivery can differ from the arm. A
    // magic arm with A/B off gets all if that switch is on and disabled if not; arm all with only
    // A/B on is also disabled.
    Delivery delivery = allOn ? Delivery::all : Delivery::disabled;
    if (abArm && abOn) {
        delivery = record->arm == Arm::control ? Delivery::control : Delivery::magic;
    }
    const double now = now_();
    record->finalActionAt = now;
    record->delivery = delivery;
    // Control has no finale to wait for, so its exposure is the action itself. For magic and all
    // it waits for recordExposure.
    if (delivery == Delivery::control) {
        record->exposedAt = now;
    }
    saveRecord(*record);
    return delivery == Delivery::magic || delivery == Delivery::all;
}

void E::recordExposure() {
    auto record = loadRecord();
    // Only a delivered finale can be exposed, and only before the record is finished; the first
    // time is kept.
    if (!record || !(record->delivery == Delivery::magic || record->delivery == Delivery::all) ||
        record->finishedAt || record->exposedAt) {
        return;
    }
    record->exposedAt = now_();
    saveRecord(*record);
}

void E::recordOutcome(std::optional<Outcome> outcome) {
    auto record = loadRecord();
    if (!record || !record->finalActionAt || record->finishedAt || !record->delivery) {
        return;
    }
    // The caller's outcome counts only where the magic was delivered, and none given there means
    // interrupted. Control and disabled have fixed outcomes whatever is passed.
    switch (*record->delivery) {
    case Delivery::control:
        record->outcome = Outcome::controlCompleted;
        break;
    case Delivery::magic:
    case Delivery::all:
        record->outcome = outcome.value_or(Outcome::interrupted);
        break;
    case Delivery::disabled:
        record->outcome = Outcome::disabled;
        break;
    }
    // Set last and saved together with the outcome; from then on recordExposure and recordOutcome
    // leave the record unchanged.
    record->finishedAt = now_();
    saveRecord(*record);
}

} // namespace marlet
