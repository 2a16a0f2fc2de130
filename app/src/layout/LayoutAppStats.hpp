#pragma once

#include "platform/foundation/Defaults.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace marlet {

// The languages typed per application: the pending counts of the frontmost one, merged into a
// stored table keyed by bundle identifier when the application changes and at quit, and the two
// priors drawn from them. Main thread.
class LayoutAppStats {
public:
    using Counts = std::map<std::string, std::int64_t, std::less<>>;

    static constexpr std::string_view storeKeyValue = "layoutAppStats.v2";
    static constexpr std::string_view legacyKey = "layoutAppStats";
    static constexpr std::int64_t minimumSamples = 50;
    static constexpr double priorShare = 0.9;

    static LayoutAppStats& shared();
    LayoutAppStats(std::string storeKey = std::string(storeKeyValue), std::string_view legacy = legacyKey);

    // A completed word of the language ("en" and "ru" are counted); `soloLatin` when it was one ASCII
    // letter.
    void noteWord(const std::optional<std::string>& language, bool soloLatin);
    // A correction moved one pending word from one language to the other.
    void noteConversion(const std::optional<std::string>& from, const std::string& to);
    // The switcher's selection of a source arrived in the frontmost application.
    void noteSwitch();
    // Merges the pending counts into the table, saves it and logs them.
    void flush();
    // Flushes, then counts for the application now in front.
    void switchApp(std::optional<std::string> bundle, std::string name);
    // The stored "en" and "ru" counts, with the pending ones for the current application.
    std::pair<std::int64_t, std::int64_t> counts(const std::string& bundle) const;
    // A language that has at least 90 % of 50 or more counted words (a Russian one from the legacy
    // table too); the plain majority of them.
    std::optional<std::string> appPrior(const std::string& bundle) const;
    std::optional<std::string> phraseStartPrior(const std::string& bundle) const;

    const std::optional<std::string>& bundle() const { return bundle_; }
    const Counts& pending() const { return delta_; }

private:
    std::pair<std::int64_t, std::int64_t> legacyCounts(const std::string& bundle) const;

    std::string storeKey_;
    std::map<std::string, Counts, std::less<>> stats_;
    // Stored entries that do not read as counts: written back as they were.
    platform::Defaults::Dictionary unreadable_;
    Counts delta_;
    std::optional<std::string> bundle_;
    std::string appName_ = "?";
    bool lastTokenSoloLatin_ = false;
    std::map<std::string, Counts, std::less<>> legacy_;
};

} // namespace marlet
