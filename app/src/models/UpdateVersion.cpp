/*
 * Parses version texts and compares them under two rules: isNewer decides what to offer, and
 * comesAfter gives the release order. Both pad the shorter number list with zeros, compare the
 * numbers first and look at the pre-release suffix only when they are equal. Text that does not
 * parse makes either comparison false.
 */
#include "models/UpdateVersion.hpp"

#include <algorithm>
#include <charconv>

namespace marlet {

namespace {

std::optional<std::int64_t> versionComponent(std::string_view piece) {
    // Checking the digits first also refuses a minus sign, which from_chars would accept.
    if (piece.empty() || !std::ranges::all_of(piece, [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    // A number too large for 64 bits is refused, not clamped.
    if (error != std::errc{} || end != piece.data() + piece.size()) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::optional<UpdateVersion> UpdateVersion::parse(std::string_view text) {
    UpdateVersion version;
    std::string_view core = text;
    // The first dash splits the text: "1.2-beta-1" has the suffix "beta-1", while "1.2-" is
    // refused.
    if (auto dash = text.find('-'); dash != std::string_view::npos) {
        core = text.substr(0, dash);
        std::string_view suffix = text.substr(dash + 1);
        if (suffix.empty()) {
            return std::nullopt;
        }
        version.prerelease = std::string(suffix);
    }
    while (true) {
        auto dot = core.find('.');
        // Without a dot this takes the whole rest. "1..2" and "1." give an empty piece and are
        // refused.
        auto component = versionComponent(core.substr(0, dot));
        if (!component) {
            return std::nullopt;
        }
        version.components.push_back(*component);
        if (dot == std::string_view::npos) {
            return version;
        }
        core.remove_prefix(dot + 1);
    }
}

bool UpdateVersion::isNewer(std::string_view candidate, std::string_view reference) {
    auto offered = parse(candidate);
    auto installed = parse(reference);
    if (!offered || !installed || offered->prerelease) {
        return false;
    }
    auto length = std::max(offered->components.size(), installed->components.size());
    offered->components.resize(length, 0);
    installed->components.resize(length, 0);
    if (offered->components == installed->components) {
        return installed->prerelease.has_value();
    }
    // Compared number by number from the left, so 1.10 is newer than 1.9.
    return offered->components > installed->components;
}

bool UpdateVersion::comesAfter(std::string_view candidate, std::string_view reference) {
    auto later = parse(candidate);
    auto earlier = parse(reference);
    if (!later || !earlier) {
        return false;
    }
    auto length = std::max(later->components.size(), earlier->components.size());
    later->components.resize(length, 0);
    earlier->components.resize(length, 0);
    if (later->components != earlier->components) {
        return later->components > earlier->components;
    }
    if (later->prerelease && earlier->prerelease) {
        // Suffixes compare as plain strings: "beta.2" comes after "beta.1".
        return *later->prerelease > *earlier->prerelease;
    }
    // Equal versions give false in both directions, as a strict order needs.
    return earlier->prerelease.has_value() && !later->prerelease;
}

} // namespace marlet
