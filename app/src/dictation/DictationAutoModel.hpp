#pragma once

#include "dictation/ModelChoice.hpp"
#include "platform/foundation/Defaults.hpp"

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace marlet::DictationAutoModel {

inline constexpr std::string_view enabledKey = "dictationAutomaticModel";
// The Whisper model that was selected when the person declined the offer to go back to Parakeet.
inline constexpr std::string_view offerDeclinedKey = "dictationParakeetOfferDeclinedOn";
inline constexpr std::string_view parakeetID = ModelChoice::defaultID;
inline constexpr std::string_view whisperID = "q5";
inline constexpr std::string_view automaticLanguage = "auto";

// What to propose after the person picked a speech language.
struct Step {
    enum class Kind {
        confirmSwitch, // the target can serve now: only confirm
        offerDownload, // the target is needed but not downloaded
        offerReturn,   // back from a Whisper model to Parakeet, which can serve
        keep,
    };
    Kind kind = Kind::keep;
    std::string targetID; // empty for keep

    bool operator==(const Step&) const = default;
};

// The speech languages for which a Whisper model is preferred.
const std::set<std::string, std::less<>>& whisperLanguages();

// On by default while the selection is absent or the default Parakeet model.
bool isEnabled(const platform::Defaults& defaults);
void setEnabled(platform::Defaults& defaults, bool on);
std::optional<std::string> offerDeclinedOn(const platform::Defaults& defaults);
// Stores the id, or removes the key when given none.
void storeOfferDeclined(platform::Defaults& defaults, const std::optional<std::string>& modelID);
const std::vector<ModelChoice>& catalogue();

std::string targetModelID(std::string_view language);
// The speech language to store with an automatic switch: Parakeet detects the language itself.
std::string languageToStore(std::string_view language, std::string_view modelID);
Step step(std::string_view language, bool automatic, std::string_view currentID,
          const std::optional<std::string>& declinedOn, const std::vector<ModelChoice>& catalogue,
          const std::function<bool(const ModelChoice&)>& isUsable);

std::string launchLine(bool automatic, std::string_view selectedID, std::string_view speechLanguage);

} // namespace marlet::DictationAutoModel
