#pragma once

#include "layout/LayoutSwitcherRecords.hpp"

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace marlet {

class LayoutWordTests;

// The person's disagreements with conversions: an undo, an erase or a manual flip back is a strike
// against the word, and enough strikes arm a veto that keeps the word as typed for a while. The one
// owner of the strikes and vetoes; the judgements ask it, the undo, the intake and the manual
// converter tell it. Main thread.
class LayoutDisagreementMemory {
public:
    using DisagreementStrike = LayoutSwitcherRecords::DisagreementStrike;

    static constexpr double vetoTTL = 900;
    // How long after a conversion erasing or flipping it back counts as disagreeing with it.
    static constexpr double eraseWindow = 120;
    static constexpr std::size_t vetoCap = 32;

    explicit LayoutDisagreementMemory(const LayoutWordTests& tests);
    LayoutDisagreementMemory(const LayoutDisagreementMemory&) = delete;
    LayoutDisagreementMemory& operator=(const LayoutDisagreementMemory&) = delete;

    // The person erased or undid a conversion of the word: a strike, and with enough strikes a veto.
    void noteDisagreement(const std::string& word, const std::string& reason,
                          const std::optional<std::string>& conversionID, int strikeLimit);
    // An undo of the conversion of `original`, typed in `from`.
    void noteUndoDisagreement(const std::string& original, const std::string& from,
                              const std::string& conversionID);
    // The word as the memory keys it: slashes and punctuation off, lower-cased.
    std::string vetoKey(std::string_view word) const;
    // An expired veto is let go.
    bool isVetoed(std::string_view word);
    // A veto of the word or of any word it begins or that begins it.
    bool isLiveVetoed(std::string_view core) const;

    const std::map<std::string, DisagreementStrike, std::less<>>& strikes() const { return strikes_; }
    // Veto keys of words whose conversion the person undid, with when the veto was armed.
    const std::map<std::string, double, std::less<>>& vetoes() const { return vetoes_; }
    // For a harness: forgets every strike and veto.
    void forget();

private:
    const LayoutWordTests& tests_;
    std::map<std::string, DisagreementStrike, std::less<>> strikes_;
    std::map<std::string, double, std::less<>> vetoes_;
};

} // namespace marlet
