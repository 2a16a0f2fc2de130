/*
 * Counts the "en" and "ru" words typed in each application and turns them into a language guess
 * for it. The note methods add to delta_, which flush folds into stats_ before it rewrites the
 * whole stored table. The priors sum stats_ and delta_, and turn to the legacy table while an
 * application has fewer than 50 counted words. The legacy table is read at construction and is not
 * written here.
 */
#include "layout/LayoutAppStats.hpp"

#include "common/Log.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/Workspace.hpp"
#include "platform/runtime/Platform.hpp"

namespace marlet {
namespace {

using Table = std::map<std::string, LayoutAppStats::Counts, std::less<>>;

// One entry not stored as an integer rejects the whole dictionary, so an application's counts are
// taken complete or not at all. An empty dictionary reads as valid, empty counts.
std::optional<LayoutAppStats::Counts> countsOf(const platform::Defaults::Value& value) {
    const platform::Defaults::Dictionary* entries = value.asDictionary();
    if (!entries) {
        return std::nullopt;
    }
    LayoutAppStats::Counts counts;
    for (const auto& [name, count] : *entries) {
        std::optional<std::int64_t> number =
            count.type() == platform::Defaults::Value::Type::integer ? count.asInt() : std::nullopt;
        if (!number) {
            return std::nullopt;
        }
        counts[name] = *number;
    }
    return counts;
}

// The entries that read as counts; the others, when asked for, as they were stored.
Table readTable(std::string_view key, platform::Defaults::Dictionary* unreadable) {
    Table table;
    std::optional<platform::Defaults::Dictionary> stored = platform::Defaults::standard().dictionary(key);
    if (!stored) {
        return table;
    }
    for (const auto& [bundle, value] : *stored) {
        if (std::optional<LayoutAppStats::Counts> counts = countsOf(value)) {
            table[bundle] = std::move(*counts);
        } else if (unreadable) {
            // flush rewrites everything under one key, so an entry not kept here would vanish from
            // the store at the next save.
            unreadable->insert_or_assign(bundle, value);
            Log::write("layout/app: the stored counts of " + bundle +
                       " cannot be read; kept as stored until " + "counts of that application are saved");
        }
    }
    return table;
}

std::int64_t entry(const LayoutAppStats::Counts& counts, std::string_view name) {
    auto found = counts.find(name);
    return found == counts.end() ? 0 : found->second;
}

// The sample check also keeps the divisor at 50 or more. With 45 "en" of 50 the share is 0.9 and
// gives "en"; with 44 it is 0.88 and neither language wins.
std::optional<std::string> dominant(std::int64_t en, std::int64_t ru) {
    if (en + ru < LayoutAppStats::minimumSamples) {
        return std::nullopt;
    }
    const auto total = static_cast<double>(en + ru);
    if (static_cast<double>(en) / total >= LayoutAppStats::priorShare) {
        return "en";
    }
    if (static_cast<double>(ru) / total >= LayoutAppStats::priorShare) {
        return "ru";
    }
    return std::nullopt;
}

// Sets no minimum of its own, so callers check the sample count first. 26 against 24 gives "en"; a
// tie gives nothing.
std::optional<std::string> majority(std::int64_t en, std::int64_t ru) {
    if (en < 0 || ru < 0 || en == ru) {
        return std::nullopt;
    }
    return ru > en ? "ru" : "en";
}

} // namespace

LayoutAppStats& LayoutAppStats::shared() {
    return platform::Platform::current().shared<LayoutAppStats>();
}

LayoutAppStats::LayoutAppStats(std::string storeKey, std::string_view legacy)
    : storeKey_(std::move(storeKey)) {
    stats_ = readTable(storeKey_, &unreadable_);
    legacy_ = readTable(legacy, nullptr);
    // Words noted before the first switchApp need an owner; without one, flush drops them.
    if (std::optional<platform::RunningApplication> front =
            platform::Desktop::current().workspace().frontmostApplication()) {
        bundle_ = front->bundleIdentifier;
        appName_ = front->localizedName.value_or("?");
    }
}

void LayoutAppStats::noteWord(const std::optional<std::string>& language, bool soloLatin) {
    if (language == "en" || language == "ru") {
        ++delta_[*language];
        // The flag still describes the previous token here, so "latin1ru" counts Russian words
        // that directly follow a lone Latin letter.
        if (lastTokenSoloLatin_ && language == "ru") {
            ++delta_["latin1ru"];
        }
    }
    lastTokenSoloLatin_ = soloLatin;
}

void LayoutAppStats::noteConversion(const std::optional<std::string>& from, const std::string& to) {
    if (!from || *from == to || (to != "en" && to != "ru")) {
        return;
    }
    // Only a pending word can move: once flush has cleared delta_, the stored counts stay as they
    // are. The test also keeps a pending count from going below zero.
    auto found = delta_.find(*from);
    if (found == delta_.end() || found->second <= 0) {
        return;
    }
    --found->second;
    ++delta_[to];
}

void LayoutAppStats::noteSwitch() {
    ++delta_["flip"];
}

void LayoutAppStats::flush() {
    if (!bundle_ || delta_.empty()) {
        delta_.clear();
        return;
    }
    Counts& counts = stats_[*bundle_];
    for (const auto& [name, count] : delta_) {
        counts[name] += count;
    }
    // The application now has readable counts, which replace its unreadable entry; the entries of
    // the others start the new table.
    unreadable_.erase(*bundle_);
    platform::Defaults::Dictionary table = unreadable_;
    for (const auto& [bundle, entries] : stats_) {
        platform::Defaults::Dictionary inner;
        for (const auto& [name, count] : entries) {
            inner.insert_or_assign(name, count);
        }
        table.insert_or_assign(bundle, std::move(inner));
    }
    (void)platform::Defaults::standard().set(storeKey_, std::move(table));
    Log::write("layout/app: " + appName_ + " en=" + std::to_string(entry(delta_, "en")) + " ru=" +
               std::to_string(entry(delta_, "ru")) + " flip=" + std::to_string(entry(delta_, "flip")) +
               " latin1→ru=" + std::to_string(entry(delta_, "latin1ru")) + " (" + *bundle_ + ")");
    // Cleared after the merge, because counts() adds delta_ to stats_ and would count these words
    // twice.
    delta_.clear();
}

void LayoutAppStats::switchApp(std::optional<std::string> bundle, std::string name) {
    // Must come before bundle_ changes, since flush files the pending counts under the current
    // bundle_.
    flush();
    bundle_ = std::move(bundle);
    appName_ = std::move(name);
    lastTokenSoloLatin_ = false;
}

std::pair<std::int64_t, std::int64_t> LayoutAppStats::counts(const std::string& bundle) const {
    std::int64_t en = 0;
    std::int64_t ru = 0;
    if (auto found = stats_.find(bundle); found != stats_.end()) {
        en = entry(found->second, "en");
        ru = entry(found->second, "ru");
    }
    if (bundle_ == bundle) {
        en += entry(delta_, "en");
        ru += entry(delta_, "ru");
    }
    return {en, ru};
}

std::optional<std::string> LayoutAppStats::appPrior(const std::string& bundle) const {
    auto [en, ru] = counts(bundle);
    // With enough words of its own the application decides alone, even when the answer is none: 30
    // against 30 returns nothing, whatever the legacy table holds.
    if (en + ru >= minimumSamples) {
        return dominant(en, ru);
    }
    auto [legacyEn, legacyRu] = legacyCounts(bundle);
    std::optional<std::string> legacy = dominant(legacyEn, legacyRu);
    return legacy == "ru" ? legacy : std::nullopt;
}

std::optional<std::string> LayoutAppStats::phraseStartPrior(const std::string& bundle) const {
    auto [en, ru] = counts(bundle);
    if (en + ru >= minimumSamples) {
        // 30 "en" against 25 "ru" gives "en" here, while appPrior gives nothing at a share of
        // about 0.55.
        return majority(en, ru);
    }
    auto [legacyEn, legacyRu] = legacyCounts(bundle);
    std::optional<std::string> legacy =
        legacyEn + legacyRu < minimumSamples ? std::nullopt : majority(legacyEn, legacyRu);
    return legacy == "ru" ? legacy : std::nullopt;
}

std::pair<std::int64_t, std::int64_t> LayoutAppStats::legacyCounts(const std::string& bundle) const {
    auto found = legacy_.find(bundle);
    if (found == legacy_.end()) {
        return {0, 0};
    }
    return {entry(found->second, "en"), entry(found->second, "ru")};
}

} // namespace marlet
