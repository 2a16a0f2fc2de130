/*
 * Holds the credits as a fixed table in English and translates their purpose lines through a
 * second table. A notice's purpose text is itself the lookup key: localizedPurpose() searches
 * purposeKeys for it and asks the localization for the matching entry. The two tables are
 * therefore tied together by their exact wording.
 */
#include "settingswindow/notices/ThirdPartyNotice.hpp"

#include "common/Localization.hpp"

namespace marlet {
namespace {

// Pairs an English purpose with its entry in the string table: the entry's key and its Russian
// text.
struct PurposeKey {
    std::string_view purpose;
    TableText text;
};

// Each purpose has to match the wording in all() letter for letter. If only one side is changed,
// the lookup misses and the English text shows in every interface language. Twelve entries serve
// fourteen notices, because three of the notices share "On-device speech recognition runtime".
constexpr PurposeKey purposeKeys[] = {
    {"Speech recognition model", TableText{"licenses.purpose.speechModel", "Модель распознавания речи"}},
    {"On-device speech recognition runtime",
     TableText{"licenses.purpose.speechRuntime", "Локальный движок распознавания речи"}},
    {"On-device model runtime", TableText{"licenses.purpose.modelRuntime", "Локальный запуск моделей"}},
    {"Optional speech recognition models",
     TableText{"licenses.purpose.optionalSpeech", "Дополнительные модели распознавания речи"}},
    {"Voice activity detection", TableText{"licenses.purpose.vad", "Определение голосовой активности"}},
    {"On-device text correction runtime",
     TableText{"licenses.purpose.correctionRuntime", "Локальный движок правки текста"}},
    {"Text correction tokenization",
     TableText{"licenses.purpose.tokenization", "Подготовка текста к правке"}},
    {"Optional text correction model",
     TableText{"licenses.purpose.correctionModel", "Дополнительная модель правки текста"}},
    {"Local dictionary lookup", TableText{"licenses.purpose.dictionary", "Поиск по локальному словарю"}},
    {"Local dictionary storage",
     TableText{"licenses.purpose.dictionaryStorage", "Хранение локального словаря"}},
    {"Optional meeting speaker separation",
     TableText{"licenses.purpose.speakers", "Дополнительное разделение собеседников"}},
    {"Optional meeting speaker separation models",
     TableText{"licenses.purpose.speakerModels", "Дополнительные модели разделения собеседников"}},
};

} // namespace

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference. The order written here is the order on screen, and the notices sheet uses each name
// as its card's id, so a new entry needs a name of its own.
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

// Compares whole strings, with case, and takes the first match. The language is looked up on each
// call, so nothing here has to be reset when it changes.
std::string ThirdPartyNotice::localizedPurpose(std::string_view purpose) {
    for (const PurposeKey& entry : purposeKeys) {
        if (entry.purpose == purpose) {
            return Localization::string(entry.text);
        }
    }
    // Reached for a purpose with no entry, including an empty one, which comes back empty.
    return std::string(purpose);
}

} // namespace marlet
