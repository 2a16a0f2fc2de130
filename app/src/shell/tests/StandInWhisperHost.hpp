#pragma once

#include "models/MeetingModelInstaller.hpp"
#include "platform/foundation/Crypto.hpp"
#include "platform/foundation/Http.hpp"
#include "tests/support/DownloadStandIn.hpp"
#include "tests/support/ReadBack.hpp"

#include <filesystem>
#include <string>

#if defined(DOWNLOAD_SERVER_PATH) && defined(WHISPER_SERVER_PATH) && defined(MARLET_TONE_MODELS_DIR)
namespace marlet::testing {

// The catalogue's meeting Whisper model served over TLS by the stand-in model host, a byte at a time
// as slowly as a test needs, and the whisper-server stand-in in the app's bundle, which the server
// manager starts on the model that landed.
class StandInWhisperHost {
public:
    static constexpr const char* servedPath = "/whisper/ggml-large-v3-turbo-q5_0.bin";

    StandInWhisperHost(const std::filesystem::path& folder, const std::filesystem::path& bundle,
                       int throttleBytes, int throttleMilliseconds)
        : host(DOWNLOAD_SERVER_PATH, folder, "models.test") {
        std::filesystem::create_directories(bundle / "Contents/MacOS");
        std::filesystem::create_symlink(WHISPER_SERVER_PATH, bundle / "Contents/MacOS/whisper-server");
        platform::Http::shared().addConnectTo({"models.test", 443, "127.0.0.1", host.port()});
        platform::Http::shared().addTrustedCertificate(host.certificate().certificatePem);
        host.serve(servedPath, model);
        host.script({{servedPath,
                      {{"throttle", {{"bytes", throttleBytes}, {"milliseconds", throttleMilliseconds}}}}}});
    }

    // The shell's live installer sources with the catalogue's meeting model at the stand-in host.
    MeetingModelInstaller::Sources sources() const {
        auto live = MeetingModelInstaller::Sources::live();
        live.catalogue = [catalogue = live.catalogue, digest = platform::Crypto::sha256Hex(model)] {
            auto entries = catalogue();
            for (auto& entry : entries) {
                if (entry.id == MeetingModelInstaller::modelID) {
                    entry.url = std::string("https://models.test") + servedPath;
                    entry.sha256 = digest;
                }
            }
            return entries;
        };
        live.minimumBytes = 1;
        return live;
    }

    // The stand-in's own Whisper model, which its server loads.
    const std::string model = readBack(std::filesystem::path(MARLET_TONE_MODELS_DIR) /
                                       "whisper-models/ggml-large-v3-turbo-q5_0.bin")
                                  .value_or("");
    DownloadStandIn host;
};

} // namespace marlet::testing
#endif
