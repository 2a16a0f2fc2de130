/*
 * Keeps a short memory of words whose conversion the person rejected, as two maps under one
 * normalized key: first strikes, and armed vetoes with the time of arming. A disagreement either
 * records a strike or arms a veto, and the two lookups then compare a word with the vetoes still
 * inside vetoTTL. Writes and lookups both pass through vetoKey, so a change to that normalization
 * affects them together.
 */
#include "layout/LayoutDisagreementMemory.hpp"

#include "common/Log.hpp"
#include "layout/LayoutClock.hpp"
#include "layout/LayoutRules.hpp"
#include "layout/LayoutText.hpp"
#include "layout/LayoutWordLists.hpp"
#include "layout/LayoutWordTests.hpp"

#include <algorithm>

namespace marlet {
namespace {

using LayoutClock::now;

// `at` picks the timestamp out of a map value, which lets strikes and vetoes share this helper. An
// empty map is left as it is.
template <class Map> void evictEarliest(Map& map, auto at) {
    auto earliest = std::ranges::min_element(
        map, [&](const auto& a, const auto& b) { return at(a.second) < at(b.second); });
    if (earliest != map.end()) {
        map.erase(earliest);
    }
}

} // namespace

LayoutDisagreementMemory::LayoutDisagreementMemory(const LayoutWordTests& tests) : tests_(tests) {}

void LayoutDisagreementMemory::noteUndoDisagreement(const std::string& original, const std::string& from,
                                                    const std::string& conversionID) {
    noteDisagreement(original, "gesture undo, " + from, conversionID, LayoutRules::vetoStrikeLimit());
}

// Slashes come off before punctuation, because the second split works on the core left by the
// first.
std::string LayoutDisagreementMemory::vetoKey(std::string_view word) const {
    const LayoutWordTests::Split slashes = tests_.splitSlashes(word);
    const LayoutWordTests::Split split = tests_.splitPunctuation(
        slashes.core, LayoutWordLists::punctAll(), std::nullopt, LayoutRules::leadingSignLetter());
    return LayoutText::lowercased(split.core);
}

void LayoutDisagreementMemory::noteDisagreement(const std::string& word, const std::string& reason,
                                                const std::optional<std::string>& conversionID,
                                                int strikeLimit) {
    const std::string key = vetoKey(word);
    // One-letter and empty keys are dropped, so an armed key has at least two graphemes and cannot
    // prefix-match nearly every word in isLiveVetoed.
    if (LayoutText::graphemeCount(key) < 2) {
        return;
    }
    const double at = now();
    // Expired entries go first, so a strike 900 seconds old or older can no longer pair with a new
    // one to arm a veto.
    std::erase_if(vetoes_, [&](const auto& entry) { return at - entry.second >= vetoTTL; });
    std::erase_if(strikes_, [&](const auto& entry) { return at - entry.second.at >= vetoTTL; });
    if (strikeLimit > 1 && !vetoes_.contains(key)) {
        auto strike = strikes_.find(key);
        if (strike != strikes_.end()) {
            // Two detectors may report the same undo; a matching conversion ID keeps that from
            // arming the veto. Without an ID the report counts as a separate disagreement.
            if (conversionID && strike->second.conversion == conversionID) {
                Log::write("layout: disagreement -> " + Log::userText(word) + " (" + reason +
                           ") — second detector for the SAME correction, counting one undo (R46)");
                return;
            }
            strikes_.erase(strike);
        } else {
            if (strikes_.size() >= vetoCap) {
                evictEarliest(strikes_, [](const DisagreementStrike& s) { return s.at; });
            }
            strikes_[key] = DisagreementStrike{at, conversionID};
            Log::write("layout: disagreement -> " + Log::userText(word) + " (" + reason +
                       ") — first undo, respected now, memory not armed (R46)");
            return;
        }
    }
    // Re-arming an existing key only renews its time, so eviction is needed just for a new key
    // when 32 are held.
    if (!vetoes_.contains(key) && vetoes_.size() >= vetoCap) {
        evictEarliest(vetoes_, [](double armed) { return armed; });
    }
    vetoes_[key] = at;
    Log::write("layout: disagreement veto -> " + Log::userText(word) + " (" + reason +
               ") — not converting this word for " + std::to_string(static_cast<int>(vetoTTL / 60)) + " min");
}

bool LayoutDisagreementMemory::isVetoed(std::string_view word) {
    auto entry = vetoes_.find(vetoKey(word));
    if (entry == vetoes_.end()) {
        return false;
    }
    if (now() - entry->second < vetoTTL) {
        return true;
    }
    vetoes_.erase(entry);
    return false;
}

bool LayoutDisagreementMemory::isLiveVetoed(std::string_view core) const {
    const std::string key = vetoKey(core);
    // An empty string is a prefix of every key, so without this check one live veto would match
    // it.
    if (key.empty()) {
        return false;
    }
    const double at = now();
    // The prefix test runs both ways: with "hello" vetoed, "hel" and "hellos" match, but "help"
    // does not. Expired entries are skipped, not erased, as the method is const.
    return std::ranges::any_of(vetoes_, [&](const auto& entry) {
        return at - entry.second < vetoTTL && (key.starts_with(entry.first) || entry.first.starts_with(key));
    });
}

void LayoutDisagreementMemory::forget() {
    strikes_.clear();
    vetoes_.clear();
}

} // namespace marlet
