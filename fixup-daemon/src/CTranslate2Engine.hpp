#pragma once

#include "fixup-daemon/src/TranslationEngine.hpp"

#include <string>

namespace marlet {

// The real correction model: a CTranslate2 translator over the model folder, int8 weights on the CPU,
// one replica computing with four threads. Built only where CMake finds CTranslate2.
std::expected<std::unique_ptr<TranslationEngine>, std::string>
makeCTranslate2Engine(const std::string& modelDir);

} // namespace marlet
