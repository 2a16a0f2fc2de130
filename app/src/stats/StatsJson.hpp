#pragma once

#include "platform/foundation/Json.hpp"

#include <concepts>
#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The JSON form of the stored statistics records: counters are integral numbers that fit 64 bits,
// seconds any number, lists are arrays, and maps keyed by integers are objects whose member names
// are the decimal integers. A record lists its fields once, for a Reader and a Writer.
namespace marlet::StatsJson {

using platform::Json;

// Why a record did not decode: the key of the member that failed, with the path inside it when a
// nested record failed ("savedBenefitLedger.pendingVoiceByDay").
using Failure = std::string;

// A record with its own JSON form.
template <class T>
concept Record = requires(const Json& json, const T& value) {
    { T::decode(json) } -> std::same_as<std::expected<T, Failure>>;
    { value.encode() } -> std::same_as<Json>;
};

// A whole decimal integer, as the member names of maps keyed by integers hold it.
std::optional<std::int64_t> decimalInteger(std::string_view text);

bool read(const Json& json, std::int64_t& out, Failure& failure);
bool read(const Json& json, double& out, Failure& failure);
template <Record T> bool read(const Json& json, T& out, Failure& failure);
template <class V> bool read(const Json& json, std::vector<V>& out, Failure& failure);
template <class V> bool read(const Json& json, std::map<std::int64_t, V>& out, Failure& failure);

Json write(std::int64_t value);
Json write(double value);
template <Record T> Json write(const T& value);
template <class V> Json write(const std::vector<V>& values);
template <class V> Json write(const std::map<std::int64_t, V>& values);

template <Record T> bool read(const Json& json, T& out, Failure& failure) {
    auto decoded = T::decode(json);
    if (!decoded) {
        failure = std::move(decoded.error());
        return false;
    }
    out = std::move(*decoded);
    return true;
}

template <class V> bool read(const Json& json, std::vector<V>& out, Failure& failure) {
    if (!json.is_array()) {
        return false;
    }
    out.clear();
    for (const auto& element : json) {
        if (!read(element, out.emplace_back(), failure)) {
            return false;
        }
    }
    return true;
}

template <class V> bool read(const Json& json, std::map<std::int64_t, V>& out, Failure& failure) {
    if (!json.is_object()) {
        return false;
    }
    out.clear();
    for (const auto& [name, element] : json.items()) {
        auto key = decimalInteger(name);
        if (!key || !read(element, out[*key], failure)) {
            return false;
        }
    }
    return true;
}

template <Record T> Json write(const T& value) {
    return value.encode();
}

template <class V> Json write(const std::vector<V>& values) {
    Json json = Json::array();
    for (const auto& value : values) {
        json.push_back(write(value));
    }
    return json;
}

template <class V> Json write(const std::map<std::int64_t, V>& values) {
    Json json = Json::object();
    for (const auto& [key, value] : values) {
        json[std::to_string(key)] = write(value);
    }
    return json;
}

// Reads a record's fields in order; the first member that fails is the record's failure.
class Reader {
public:
    explicit Reader(const Json& object) : object_(object) {}

    // A required member: present, not null, of its type.
    template <class T> void operator()(std::string_view key, T& field) {
        if (failure_) {
            return;
        }
        const Json* member = find(key);
        if (!member || member->is_null() || !read(*member, field, nested_)) {
            fail(key);
        }
    }
    // An optional member: a missing key or null leaves it absent.
    template <class T> void operator()(std::string_view key, std::optional<T>& field) {
        const Json* member = failure_ ? nullptr : find(key);
        if (!member || member->is_null()) {
            return;
        }
        if (!read(*member, field.emplace(), nested_)) {
            fail(key);
        }
    }

    const std::optional<Failure>& failure() const { return failure_; }

private:
    const Json* find(std::string_view key) const;
    void fail(std::string_view key);

    const Json& object_;
    std::optional<Failure> failure_;
    Failure nested_;
};

// Writes a record's fields; an absent optional field leaves no member.
class Writer {
public:
    template <class T> void operator()(std::string_view key, const T& field) {
        json[std::string(key)] = write(field);
    }
    template <class T> void operator()(std::string_view key, const std::optional<T>& field) {
        if (field) {
            (*this)(key, *field);
        }
    }

    Json json = Json::object();
};

// A record through the function that visits its fields: `fields(record, visitor)`.
template <class T, class Fields> std::expected<T, Failure> decodeFields(const Json& json, Fields fields) {
    if (!json.is_object()) {
        return std::unexpected(Failure("not an object"));
    }
    T record;
    Reader reader(json);
    fields(record, reader);
    if (reader.failure()) {
        return std::unexpected(*reader.failure());
    }
    return record;
}

template <class T, class Fields> Json encodeFields(const T& record, Fields fields) {
    Writer writer;
    fields(record, writer);
    return std::move(writer.json);
}

} // namespace marlet::StatsJson
