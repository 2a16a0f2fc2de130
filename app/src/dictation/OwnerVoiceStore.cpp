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
#include "platform/runtime/Platform.hpp"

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

namespace {

// The file as this run last read or wrote it, so that a save writes over only what it read.
struct OwnerVoiceFile {
    platform::SettledRead file{{storePath(), storeByteLimit,
                                [](std::string_view text) {
                                    const auto json = platform::parseJson(text);
                                    return json && storeOf(*json).has_value();
                                },
                                platform::Files::Accept::ownFile}};
};

platform::SettledRead& ownerVoiceFile() {
    return platform::Platform::current().shared<OwnerVoiceFile>().file;
}

std::optional<Store> storeFrom(std::string_view text) {
    const auto json = platform::parseJson(text);
    auto store = json ? storeOf(*json) : std::nullopt;
    return store && store->model == modelName ? store : std::nullopt;
}

} // namespace

std::optional<Store> loadStore() {
    using Kind = platform::SettledRead::Found::Kind;
    auto found = ownerVoiceFile().settle();
    if (found.is(Kind::setAside)) {
        Log::write("owner-voice: voiceprint.json did not read - " +
                   (found.error ? "it could not be set aside (" + found.error->reason() + ")"
                                : "kept as " + found.setAside.filename().string()) +
                   (found.lastGood ? ", its last good copy read" : ""));
    }
    // Read as every store reads its file at a launch; nothing is written back here, the next save is.
    const auto answer = platform::SettledRead::answer(found, true);
    return answer.base == platform::SettledRead::Answer::Base::text ? storeFrom(answer.text) : std::nullopt;
}

bool saveStore(const Store& store) {
    const std::filesystem::path path = storePath();
    const bool ours = privateFolder(path.parent_path()).has_value();
    // Unlike the stores of many values, nothing is laid over another copy's version (a voiceprint is
    // one model's whole), nor held while one is being written: it is not written over, the next load
    // reads it, and the caller hears the save failed.
    if (auto now = ours ? ownerVoiceFile().changed() : std::nullopt;
        now && !now->is(platform::SettledRead::Found::Kind::missing)) {
        Log::write("owner-voice: voiceprint changed since it was read - not saved");
        return false;
    }
    const std::string text = platform::dumpJson(jsonOf(store));
    if (ours) {
        if (ownerVoiceFile().write(text)) {
            return true;
        }
        // Whatever of the file the failed write left in our folder goes with it; nothing is removed
        // through a folder that is not ours.
        (void)platform::Files::remove(path);
    }
    Log::write("owner-voice: voiceprint not saved");
    return false;
}

} // namespace marlet::OwnerVoiceShadow
