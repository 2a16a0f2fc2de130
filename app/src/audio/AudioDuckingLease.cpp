/*
 * Turns a lease into JSON text and back, and judges whether its values fit together. Decoding
 * checks presence and types, while isValid checks ranges, order and phase, so bytes that decode
 * may still be no usable lease. The store therefore calls isValid after decode and before encoded.
 * Levels pass through number and floatMember, which bring a float back unchanged.
 */
#include "audio/AudioDuckingLease.hpp"

#include "platform/foundation/Json.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace marlet {
namespace {

using platform::Json;

bool isLevel(float value) {
    return value >= 0.0f && value <= 1.0f; // false for NaN
}

// The float's shortest decimal form as a JSON number: 0.62f is written 0.62, not 0.6200000047683716.
Json number(float value) {
    char text[32];
    // The shortest form of a float has at most nine significant digits, so it leaves room for the
    // terminator that strtod needs.
    auto end = std::to_chars(text, text + sizeof text, value).ptr;
    *end = '\0';
    return std::strtod(text, nullptr);
}

std::optional<float> floatMember(const Json& object, std::string_view key) {
    const Json* value = platform::jsonMember(object, key);
    if (!value || !value->is_number()) {
        return std::nullopt;
    }
    const double wide = value->get<double>();
    // Narrowing a double beyond the float range is undefined, so 1e39 is refused here and not
    // cast.
    if (std::abs(wide) > std::numeric_limits<float>::max()) {
        return std::nullopt; // does not fit a float
    }
    return static_cast<float>(wide);
}

template <class Enum, std::size_t N>
std::optional<Enum> enumMember(const Json& object, std::string_view key,
                               const platform::RawValues<Enum, N>& names) {
    auto text = platform::jsonString(object, key);
    return text ? names.parse(*text) : std::nullopt;
}

} // namespace

bool AudioDuckingLease::isValid() const {
    if (version != currentVersion || deviceUID.empty() || !isLevel(before)) {
        return false;
    }
    // The target must lie strictly below the earlier volume: 0.62 to 0.2 passes, 0.62 to 0.62 does
    // not, and a volume of 0 leaves nothing to lower.
    if (!isLevel(requested) || !(requested < before)) {
        return false;
    }
    if (!std::isfinite(createdAt) || !std::isfinite(updatedAt) || createdAt > updatedAt) {
        return false;
    }
    // Until the target is read back there is no applied level to record. The two later phases need
    // one, below the earlier volume but not necessarily equal to the requested one.
    if (phase == Phase::prepared || phase == Phase::cancelling) {
        return !applied;
    }
    return applied && isLevel(*applied) && *applied < before;
}

std::string AudioDuckingLease::encoded() const {
    Json object{
        {"version", version},
        {"deviceUID", deviceUID},
        {"before", number(before)},
        {"requested", number(requested)},
        {"muteState", audioDuckingMuteStateNames.rawValue(muteState)},
        {"ownerPID", ownerPID},
        {"createdAt", createdAt},
        {"updatedAt", updatedAt},
        {"phase", phaseNames.rawValue(phase)},
    };
    if (applied) {
        object["applied"] = number(*applied);
    }
    return platform::dumpJson(object);
}

std::optional<AudioDuckingLease> AudioDuckingLease::decode(std::string_view bytes) {
    auto parsed = platform::parseJson(bytes);
    if (!parsed || !parsed->is_object()) {
        return std::nullopt;
    }
    const Json& object = *parsed;
    // Another version still decodes here; isValid is what turns it down.
    auto version = platform::jsonInt(object, "version");
    auto deviceUID = platform::jsonString(object, "deviceUID");
    auto before = floatMember(object, "before");
    auto requested = floatMember(object, "requested");
    auto muteState = enumMember(object, "muteState", audioDuckingMuteStateNames);
    auto ownerPID = platform::jsonInt(object, "ownerPID");
    auto createdAt = platform::jsonDouble(object, "createdAt");
    auto updatedAt = platform::jsonDouble(object, "updatedAt");
    auto phase = enumMember(object, "phase", phaseNames);
    if (!version || !deviceUID || !before || !requested || !muteState || !ownerPID || !createdAt ||
        !updatedAt || !phase) {
        return std::nullopt;
    }
    // The cast below would turn a wider number into the ID of a different process.
    if (*ownerPID < std::numeric_limits<std::int32_t>::min() ||
        *ownerPID > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    std::optional<float> applied;
    // A missing or null level means none was confirmed, but a present one of the wrong type, such
    // as "0.3" in quotes, fails the whole lease and does not pass for unconfirmed.
    if (const Json* value = platform::jsonMember(object, "applied"); value && !value->is_null()) {
        applied = floatMember(object, "applied");
        if (!applied) {
            return std::nullopt;
        }
    }
    return AudioDuckingLease{*version,
                             *deviceUID,
                             *before,
                             *requested,
                             applied,
                             *muteState,
                             static_cast<std::int32_t>(*ownerPID),
                             *createdAt,
                             *updatedAt,
                             *phase};
}

} // namespace marlet
