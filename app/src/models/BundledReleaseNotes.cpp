/*
 * Picks the notes to show by trying a file named after the interface language's code, then
 * "en.md". The first file that can be read, holds valid UTF-8 and yields at least one line wins;
 * when none does, the result is an empty list.
 */
#include "models/BundledReleaseNotes.hpp"

#include "common/Localization.hpp"
#include "common/StatsLocale.hpp"
#include "models/UpdateNotes.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/foundation/Text.hpp"

namespace marlet::BundledReleaseNotes {

std::optional<std::filesystem::path> folderURL() {
    return platform::Bundle::main().resourcesPath() / folderName;
}

std::vector<std::string> notes() {
    return notes(StatsLocale::language(), folderURL());
}

std::vector<std::string> notes(std::string_view language,
                               const std::optional<std::filesystem::path>& folder) {
    if (!folder) {
        return {};
    }
    std::string code = Localization::languageCode(language);
    std::vector<std::string> candidates{code};
    // With English as the interface language the list keeps one entry, so "en.md" is not tried
    // twice.
    if (code != "en") {
        candidates.emplace_back("en");
    }
    for (const std::string& candidate : candidates) {
        auto text = platform::Files::read(*folder / (candidate + ".md"), 1 << 20);
        if (!text || !platform::Text::isValidUtf8(*text)) {
            continue;
        }
        auto lines = UpdateNotes::plainText(*text, "markdown");
        if (!lines.empty()) {
            return lines;
        }
    }
    return {};
}

} // namespace marlet::BundledReleaseNotes
