/*
 * Picks the engine for a model folder from its settings, and reports a failure as a message
 * instead of throwing for a malformed token table.
 */
#include "fixup-daemon/src/TranslationEngine.hpp"

#include "fixup-daemon/fredtok/ModelFile.hpp"
#include "fixup-daemon/src/TokenTableEngine.hpp"

#include <nlohmann/json.hpp>
#ifdef MARLET_HAS_CTRANSLATE2
#include "fixup-daemon/src/CTranslate2Engine.hpp"
#endif

namespace marlet {

namespace {

// The model folder's "config.json", or null when it is missing or unreadable.
nlohmann::json readConfig(const std::string& modelDir) {
    const auto text = tokenization::readModelFile((modelDir + "/config.json").c_str());
    if (!text) {
        return nullptr;
    }
    // With exceptions switched off, a syntax error yields a discarded value, mapped to null so
    // that callers have a single "no settings" case.
    nlohmann::json config = nlohmann::json::parse(*text, nullptr, false);
    return config.is_discarded() ? nlohmann::json() : config;
}

} // namespace

std::expected<std::unique_ptr<TranslationEngine>, std::string> makeTranslator(const std::string& modelDir) {
    const nlohmann::json config = readConfig(modelDir);
    // The object test must come first: value() throws on null or an array, and null is what
    // readConfig gives for a missing file.
    if (config.is_object() && config.value("engine", "") == TokenTableEngine::kEngineName) {
        try {
            return std::make_unique<TokenTableEngine>(config);
        } catch (const nlohmann::json::exception& error) {
            return std::unexpected(std::string("token table: ") + error.what());
        }
    }
#ifdef MARLET_HAS_CTRANSLATE2
    return makeCTranslate2Engine(modelDir);
#else
    return std::unexpected("this build has no CTranslate2, and " + modelDir +
                           "/config.json names no stand-in engine");
#endif
}

} // namespace marlet
