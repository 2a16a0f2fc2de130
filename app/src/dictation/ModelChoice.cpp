/*
 * Holds the fixed catalogue of recognition models and ties it to the choice stored in the
 * defaults. Small builders fill in the parts that entries share, and the catalogue is put together
 * once and then handed out by reference. The stored value is just an id, which is looked up in the
 * catalogue whenever the chosen model is asked for.
 */
#include "dictation/ModelChoice.hpp"

#include "platform/foundation/Defaults.hpp"

#include <algorithm>

namespace marlet {
namespace {

// The hosts of the downloads are settings of the build; the paths below them are fixed.
constexpr std::string_view whisperModelRepository = "https://huggingface.co/ggerganov/whisper.cpp";
constexpr std::string_view sherpaReleaseAssets = "https://github.com/k2-fsa/sherpa-onnx/releases/download";

ModelChoice whisperEntry(std::string id, std::string filename, std::string sha256, std::string title) {
    // Built first, because filename is moved into the entry below. "ggml-tiny.bin" ends up as the
    // last part of the path "/resolve/main/ggml-tiny.bin".
    std::string url = std::string(whisperModelRepository) + "/resolve/main/" + filename;
    return ModelChoice{std::move(id),
                       std::move(filename),
                       std::move(url),
                       std::move(sha256),
                       title,
                       title,
                       title,
                       ASREngine::whisper,
                       {}};
}

ModelChoice parakeetEntry() {
    const std::string title = "Parakeet TDT 0.6b v3 \u00b7 int8 ONNX";
    // The fourth value, the digest of the download, is empty here; the digests stand with the four
    // member files at the end instead. Id and filename are equal, so the unpacked folder bears the
    // model's id.
    return ModelChoice{
        "parakeet-tdt-v3",
        "parakeet-tdt-v3",
        std::string(sherpaReleaseAssets) + "/asr-models/sherpa-onnx-nemo-parakeet-tdt-0.6b-v3-int8.tar.bz2",
        "",
        title,
        title,
        title,
        ASREngine::sherpa,
        {{"encoder.int8.onnx", "acfc2b4456377e15d04f0243af540b7fe7c992f8d898d751cf134c3a55fd2247"},
         {"decoder.int8.onnx", "179e50c43d1a9de79c8a24149a2f9bac6eb5981823f2a2ed88d655b24248db4e"},
         {"joiner.int8.onnx", "3164c13fc2821009440d20fcb5fdc78bff28b4db2f8d0f0b329101719c0948b3"},
         {"tokens.txt", "d58544679ea4bc6ac563d1f545eb7d474bd6cfa467f0a6e2c1dc1c7d37e3c35d"}}};
}

} // namespace

const std::vector<ModelChoice>& ModelChoice::all() {
    // Initialised on the first call, which the language makes safe between threads. The arguments
    // are all strings matched by position: id, file name, digest, title.
    static const std::vector<ModelChoice> catalogue{
        whisperEntry("turbo", "ggml-large-v3-turbo.bin",
                     "1fc70f774d38eb169993ac391eea357ef47c88757ef72ee5943879b7e8e2bc69",
                     "Whisper large-v3-turbo"),
        whisperEntry("q5", "ggml-large-v3-turbo-q5_0.bin",
                     "394221709cd5ad1f40c46e6031ca61bce88931e6e088c188294c6d5a55ffa7e2",
                     "Whisper large-v3-turbo \u00b7 Q5_0"),
        whisperEntry("large-v3-q5", "ggml-large-v3-q5_0.bin",
                     "d75795ecff3f83b5faa89d1900604ad8c780abd5739fae406de19f23ecd98ad1",
                     "Whisper large-v3 \u00b7 Q5_0"),
        whisperEntry("tiny", "ggml-tiny.bin",
                     "be07e048e1e599ad46341c8d2a135645097a538221678b7acdd1b1919c6e1b21", "Whisper tiny"),
        parakeetEntry(),
    };
    return catalogue;
}

std::vector<ModelChoice> ModelChoice::whisperModels() {
    // The entries are copied in catalogue order, so changing the result does not touch the
    // catalogue.
    std::vector<ModelChoice> models;
    std::ranges::copy_if(all(), std::back_inserter(models),
                         [](const ModelChoice& model) { return model.engine == ASREngine::whisper; });
    return models;
}

std::string ModelChoice::selectedID() {
    // The default id stands in only when no string is stored; an unknown stored id is returned
    // unchanged.
    return platform::Defaults::standard().string(selectedKey).value_or(std::string(defaultID));
}

// The id is not checked against the catalogue, so selected can later find nothing for it.
void ModelChoice::storeSelectedID(std::string_view id) {
    (void)platform::Defaults::standard().set(selectedKey, std::string(id));
}

std::optional<ModelChoice> ModelChoice::selected() {
    const std::string id = selectedID();
    // Each call of all() returns the same vector, which is why this iterator may be compared with
    // a later all().end(). A stored "q5" yields a copy of the second entry; an unknown id yields
    // none and does not fall back to the default.
    auto found = std::ranges::find(all(), id, &ModelChoice::id);
    return found == all().end() ? std::nullopt : std::optional(*found);
}

} // namespace marlet
