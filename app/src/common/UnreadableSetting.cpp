/*
 * Writes the contents of a setting that could not be read to a numbered file in the app data
 * folder. keepCopy turns the value into bytes, passes them to keepBytes and logs how it ended.
 * keepBytes makes the folder first, then tries one name after another, and hands its error text
 * back instead of logging it.
 */
#include "common/UnreadableSetting.hpp"

#include "common/AppIdentity.hpp"
#include "common/Log.hpp"
#include "platform/foundation/Files.hpp"

namespace marlet::UnreadableSetting {
namespace {

// Far more copies than one key ever needs; a folder that refuses them all is not tried for ever.
constexpr int attempts = 1000;

std::string contentsOf(const platform::Defaults::Value& value) {
    if (const auto* data = value.asData()) {
        return data->bytes;
    }
    return platform::dumpJson(value.json());
}

} // namespace

std::expected<std::filesystem::path, std::string> keepBytes(std::string_view key, std::string_view bytes) {
    const std::filesystem::path folder = AppIdentity::supportDirectory();
    if (auto made = platform::Files::createPrivateFolder(folder); !made) {
        return std::unexpected(made.error().message());
    }
    for (int n = 1; n <= attempts; ++n) {
        const auto path = folder / (std::string(key) + ".corrupt-" + std::to_string(n) + ".json");
        auto written = platform::Files::createPrivate(path, bytes);
        if (written) {
            return path;
        }
        // Only a name already taken moves on to the next number: with .corrupt-1 and .corrupt-2 in
        // place, the copy becomes .corrupt-3. Another error ends the search at once, as a new
        // number would not cure it.
        if (written.error().code != EEXIST) {
            return std::unexpected(written.error().message());
        }
    }
    return std::unexpected(std::string("every name is taken"));
}

std::optional<std::filesystem::path> keepCopy(std::string_view key, const platform::Defaults::Value& value) {
    auto kept = keepBytes(key, contentsOf(value));
    if (!kept) {
        Log::write("⚠ settings: " + std::string(key) +
                   " could not be read and was not kept: " + kept.error());
        return std::nullopt;
    }
    Log::write("settings: " + std::string(key) + " could not be read; kept as " + kept->filename().string() +
               " before it is written again");
    return *kept;
}

} // namespace marlet::UnreadableSetting
