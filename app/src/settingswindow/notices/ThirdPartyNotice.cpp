#include "settingswindow/notices/ThirdPartyNotice.hpp"

#include "common/Localization.hpp"

namespace marlet {
namespace {

struct PurposeKey {
    std::string_view purpose;
    std::string_view key;
    std::string_view russian;
};

constexpr PurposeKey purposeKeys[] = {
    {"Speech recognition model", "licenses.purpose.speechModel", "Модель распознавания речи"},
    {"On-device speech recognition runtime", "licenses.purpose.speechRuntime",
     "Локальный движок распознавания речи"},
    {"On-device model runtime", "licenses.purpose.modelRuntime", "Локальный запуск моделей"},
    {"Optional speech recognition models", "licenses.purpose.optionalSpeech",
     "Дополнительные модели распознавания речи"},
    {"Voice activity detection", "licenses.purpose.vad", "Определение голосовой активности"},
    {"On-device text correction runtime", "licenses.purpose.correctionRuntime",
     "Локальный движок правки текста"},
    {"Text correction tokenization", "licenses.purpose.tokenization", "Подготовка текста к правке"},
    {"Optional text correction model", "licenses.purpose.correctionModel",
     "Дополнительная модель правки текста"},
    {"Local dictionary lookup", "licenses.purpose.dictionary", "Поиск по локальному словарю"},
    {"Local dictionary storage", "licenses.purpose.dictionaryStorage", "Хранение локального словаря"},
    {"Optional meeting speaker separation", "licenses.purpose.speakers",
     "Дополнительное разделение собеседников"},
};

} // namespace

const std::vector<ThirdPartyNotice>& ThirdPartyNotice::all() {
    // The tokenizer and the word-form dictionary's automaton and file mapping are this build's own.
    static const std::vector<ThirdPartyNotice> notices{
        {"Parakeet TDT 0.6b v3", "NVIDIA", "CC BY 4.0", "Speech recognition model"},
        {"NeMo-Speech.cpp", "NVIDIA", "Apache 2.0", "On-device speech recognition runtime"},
        {"sherpa-onnx", "k2-fsa", "Apache 2.0", "On-device speech recognition runtime"},
        {"ONNX Runtime", "Microsoft", "MIT", "On-device model runtime"},
        {"whisper.cpp", "Georgi Gerganov and contributors", "MIT", "On-device speech recognition runtime"},
        {"Whisper models", "OpenAI", "MIT", "Optional speech recognition models"},
        {"Silero VAD", "Silero Team", "MIT", "Voice activity detection"},
        {"CTranslate2", "OpenNMT", "MIT", "On-device text correction runtime"},
        {"fredtok", "Marlet", "Proprietary", "Text correction tokenization"},
        {"FRED-T5", "AI Forever", "MIT", "Optional text correction model"},
        {"marlet_fst", "Marlet", "Proprietary", "Local dictionary lookup"},
        {"marlet_fst MappedFile", "marlet_fst contributors", "Proprietary", "Local dictionary storage"},
        {"FluidAudio", "FluidInference", "Apache 2.0", "Optional meeting speaker separation"},
        {"Speaker diarization models (Community-1, Core ML)",
         "pyannote, WeSpeaker, BUT Speech@FIT; converted by Fluid Inference", "CC BY 4.0",
         "Optional meeting speaker separation models"},
    };
    return notices;
}

std::string ThirdPartyNotice::localizedPurpose(std::string_view purpose) {
    for (const PurposeKey& entry : purposeKeys) {
        if (entry.purpose == purpose) {
            return Localization::string(entry.key, entry.russian);
        }
    }
    return std::string(purpose);
}

} // namespace marlet
