/*
 * Turns the statistics file's JSON text into a payload and back. Decoding goes member by member
 * and carries on past a bad one, collecting what reads and noting the rest as damage. The store
 * accepts a text as good only when that damage list is empty, so each entry added here changes
 * which files it trusts. Encoding writes the same members that decoding looks for.
 */
#include "stats/MonthlyStatsPayload.hpp"

#include "stats/StatsJson.hpp"

namespace marlet {
namespace {

using platform::Json;

void decodeMonths(const Json& months, MonthlyStatsPayload::Decoded& decoded) {
    for (const auto& [key, value] : months.items()) {
        auto month = MonthlyStatsMonth::decode(value);
        if (month) {
            decoded.payload.months.emplace(key, std::move(*month));
        } else {
            decoded.damage.push_back("month " + key + ": " + month.error());
        }
    }
}

std::optional<MonthlyStatsPayload::HeldTaken> heldTakenOf(const Json& json) {
    const auto copies = json.find("copies");
    const auto sha256 = json.find("sha256");
    // Both members are required: a record with only one of them is dropped whole.
    if (copies == json.end() || !copies->is_object() || sha256 == json.end() || !sha256->is_string()) {
        return std::nullopt;
    }
    MonthlyStatsPayload::HeldTaken taken{{}, sha256->get<std::string>()};
    for (const auto& [copy, serial] : copies->items()) {
        // A serial of another type drops that copy alone; the other copies stay.
        if (serial.is_number_integer()) { // a number below 1 names no record
            taken.copies.emplace(copy, serial.get<std::int64_t>());
        }
    }
    return taken;
}

} // namespace

MonthlyStatsPayload::Decoded MonthlyStatsPayload::decode(std::string_view text) {
    Decoded decoded;
    auto json = platform::parseJson(text);
    // The payload returned here is the default one, with no months.
    if (!json || !json->is_object()) {
        decoded.damage.push_back(json ? "not an object" : "not JSON: " + json.error().message);
        return decoded;
    }
    std::int64_t version = 0;
    StatsJson::Failure ignored;
    auto member = json->find("version");
    // The number is only checked for being readable; it is neither compared nor stored.
    if (member == json->end() || !StatsJson::read(*member, version, ignored)) {
        decoded.damage.push_back("version");
    }
    member = json->find("firstTrackedMonth");
    if (member != json->end() && member->is_string()) {
        decoded.payload.firstTrackedMonth = member->get<std::string>();
    } else if (member != json->end() && !member->is_null()) {
        // Absent and null both mean no month yet; any other type is damage.
        decoded.damage.push_back("firstTrackedMonth");
    }
    member = json->find("months");
    if (member != json->end() && member->is_object()) {
        decodeMonths(*member, decoded);
    } else {
        decoded.damage.push_back("months");
    }
    member = json->find("heldTaken");
    if (member != json->end() && member->is_object()) {
        // A record that fails to decode adds no damage, so it cannot make an otherwise good file
        // count as damaged.
        decoded.payload.heldTaken = heldTakenOf(*member);
    }
    return decoded;
}

std::string MonthlyStatsPayload::encode() const {
    Json json = Json::object();
    json["version"] = version;
    if (firstTrackedMonth) {
        json["firstTrackedMonth"] = *firstTrackedMonth;
    }
    Json encodedMonths = Json::object();
    for (const auto& [key, month] : months) {
        encodedMonths[key] = month.encode();
    }
    json["months"] = std::move(encodedMonths);
    if (heldTaken) {
        json["heldTaken"] = Json{{"copies", heldTaken->copies}, {"sha256", heldTaken->sha256}};
    }
    return platform::dumpJson(json);
}

} // namespace marlet
