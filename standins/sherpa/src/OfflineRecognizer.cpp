/*
 * Decides whether a configuration gets a recogniser, by testing the four model files it names, and
 * journals the outcome. The configuration is turned into JSON, a failed file check adds an error
 * to the same entry, the entry is written, and only then does that error choose between a new
 * object and null. A refused request therefore leaves a journal entry too.
 */
#include "OfflineRecognizer.hpp"

#include "CallJournal.hpp"
#include "ToneParakeetFolder.hpp"

#include <cstdio>

namespace {

using marlet::standins::sherpa::CallJournal;
using marlet::standins::sherpa::ToneParakeetFolder;
using Json = nlohmann::json;

// A std::string must not be built from a null pointer, so an unset field becomes JSON null, which
// also keeps it distinct from an empty string.
Json text(const char* value) {
    return value == nullptr ? Json(nullptr) : Json(value);
}

Json configJson(const SherpaOnnxOfflineRecognizerConfig& config) {
    const auto& model = config.model_config;
    return {
        {"feat_config",
         {{"sample_rate", config.feat_config.sample_rate}, {"feature_dim", config.feat_config.feature_dim}}},
        {"model_config",
         {{"transducer",
           {{"encoder", text(model.transducer.encoder)},
            {"decoder", text(model.transducer.decoder)},
            {"joiner", text(model.transducer.joiner)}}},
          {"tokens", text(model.tokens)},
          {"num_threads", model.num_threads},
          {"debug", model.debug},
          {"provider", text(model.provider)},
          {"model_type", text(model.model_type)}}},
        {"decoding_method", text(config.decoding_method)}};
}

} // namespace

std::unique_ptr<SherpaOnnxOfflineRecognizer>
SherpaOnnxOfflineRecognizer::create(const SherpaOnnxOfflineRecognizerConfig* config) {
    Json entry = {{"call", "SherpaOnnxCreateOfflineRecognizer"}};
    // A null configuration is never dereferenced: its entry carries an error and no "config" key.
    if (config == nullptr) {
        entry["error"] = "no configuration";
    } else {
        entry["config"] = configJson(*config);
        const auto& files = config->model_config;
        if (const auto checked = ToneParakeetFolder::check(files.transducer.encoder, files.transducer.decoder,
                                                           files.transducer.joiner, files.tokens);
            !checked) {
            entry["error"] = checked.error();
        }
    }
    CallJournal::write(entry);
    if (entry.contains("error")) {
        std::fprintf(stderr, "sherpa-onnx stand-in: cannot create the recognizer: %s\n",
                     entry["error"].get<std::string>().c_str());
        return nullptr;
    }
    return std::make_unique<SherpaOnnxOfflineRecognizer>();
}
