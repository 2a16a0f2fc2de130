#include "dictation/UnreadableSetting.hpp"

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

std::optional<std::filesystem::path> keepCopy(std::string_view key, const platform::Defaults::Value& value) {
    const std::filesystem::path folder = AppIdentity::supportDirectory();
    const std::string contents = contentsOf(value);
    std::optional<platform::FileError> failure;
    if (auto made = platform::Files::createPrivateFolder(folder); !made) {
        failure = made.error();
    }
    for (int n = 1; !failure && n <= attempts; ++n) {
        const auto path = folder / (std::string(key) + ".corrupt-" + std::to_string(n) + ".json");
        auto written = platform::Files::createPrivate(path, contents);
        if (written) {
            Log::write("settings: " + std::string(key) + " could not be read; kept as " +
                       path.filename().string() + " before it is written again");
            return path;
        }
        if (written.error().code != EEXIST) {
            failure = written.error();
        }
    }
    Log::write("⚠ settings: " + std::string(key) + " could not be read and was not kept: " +
               (failure ? failure->message() : "every name is taken"));
    return std::nullopt;
}

} // namespace marlet::UnreadableSetting
