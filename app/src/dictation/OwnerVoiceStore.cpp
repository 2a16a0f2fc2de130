// The owner-voice check's saved state: "voiceprint.json", a biometric file kept private from its
// first byte.
#include "common/AppIdentity.hpp"
#include "common/Log.hpp"
#include "dictation/InternetTime.hpp"
#include "dictation/OwnerVoiceShadow.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/foundation/Json.hpp"
#include "platform/foundation/OwnFolder.hpp"
#include "platform/foundation/SettledRead.hpp"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace marlet::OwnerVoiceShadow {
namespace {

constexpr std::size_t storeByteLimit = 4 << 20;

platform::Json floatsJson(const Embedding& values) {
    platform::Json array = platform::Json::array();
    for (float v : values) {
        array.push_back(v);
    }
    return array;
}

std::optional<Embedding> floatsOf(const platform::Json& json) {
    if (!json.is_array()) {
        return std::nullopt;
    }
    Embedding values;
    for (const auto& v : json) {
        if (!v.is_number()) {
            return std::nullopt;
        }
        values.push_back(v.get<float>());
    }
    return values;
}

std::optional<Store> storeOf(const platform::Json& json) {
    const auto model = platform::jsonString(json, "model");
    const auto source = platform::jsonString(json, "source");
    const auto clips = platform::jsonInt(json, "clips");
    const platform::Json* pending = platform::jsonArray(json, "pending");
    if (!model || !source || !clips || !pending || !sourceNames.parse(*source)) {
        return std::nullopt;
    }
    Store store{*model, *sourceNames.parse(*source), std::nullopt, static_cast<int>(*clips), std::nullopt,
                {}};
    if (json.contains("built")) {
        const auto text = platform::jsonString(json, "built");
        store.built = text ? InternetTime::parse(*text) : std::nullopt;
        if (!store.built) {
            return std::nullopt;
        }
    }
    if (json.contains("voiceprint")) {
        store.voiceprint = floatsOf(json["voiceprint"]);
        if (!store.voiceprint) {
            return std::nullopt;
        }
    }
    for (const auto& entry : *pending) {
        auto values = floatsOf(entry);
        if (!values) {
            return std::nullopt;
        }
        store.pending.push_back(std::move(*values));
    }
    return store;
}

platform::Json jsonOf(const Store& store) {
    platform::Json json = {{"model", store.model},
                           {"source", std::string(sourceNames.rawValue(store.source))},
                           {"clips", store.clips},
                           {"pending", platform::Json::array()}};
    if (store.built) {
        json["built"] = InternetTime::format(*store.built);
    }
    if (store.voiceprint) {
        json["voiceprint"] = floatsJson(*store.voiceprint);
    }
    for (const auto& entry : store.pending) {
        json["pending"].push_back(floatsJson(entry));
    }
    return json;
}

// The folder exists, is reached as every folder of the person's is (OwnFolder) and lets no one else
// in.
platform::FileResult<void> privateFolder(const std::filesystem::path& folder) {
    if (auto made =
            platform::Files::createPrivateFolder(folder, platform::Files::ExistingFolder::tightenMode);
        !made) {
        return made;
    }
    auto opened = platform::OwnFolder::open(folder);
    if (!opened) {
        return std::unexpected(opened.error());
    }
    struct stat info {};
    if (::fstat(opened->get(), &info) != 0 || info.st_uid != ::geteuid() || (info.st_mode & 077) != 0) {
        return std::unexpected(platform::FileError{EACCES, folder, "check"});
    }
    return {};
}

} // namespace

std::filesystem::path storePath() {
    return std::filesystem::path(AppIdentity::supportDirectory()) / "OwnerVoice" / "voiceprint.json";
}

std::optional<Store> loadStore() {
    std::optional<Store> store;
    auto bytes = platform::SettledRead::read(
        storePath(), storeByteLimit,
        [&](std::string_view read) {
            const auto json = platform::parseJson(read);
            store = json ? storeOf(*json) : std::nullopt;
            return store.has_value();
        },
        platform::Files::Accept::ownFile);
    if (!bytes || !store || store->model != modelName) {
        return std::nullopt;
    }
    return store;
}

bool saveStore(const Store& store) {
    const std::filesystem::path path = storePath();
    const bool ours = privateFolder(path.parent_path()).has_value();
    if (ours && platform::Files::writeAtomically(path, platform::dumpJson(jsonOf(store)))) {
        return true;
    }
    if (ours) {
        // Whatever of the file the failed write left in our folder goes with it; nothing is removed
        // through a folder that is not ours.
        (void)platform::Files::remove(path);
    }
    Log::write("owner-voice: voiceprint not saved");
    return false;
}

} // namespace marlet::OwnerVoiceShadow
