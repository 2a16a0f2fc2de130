/*
 * Turns dictated text into its cleaned form: the input becomes UTF-16 once, passes through a fixed
 * chain of processors, and the last output goes back to UTF-8. Each processor gets the current
 * text and one shared context with the mode, the original text, the profiles and the enabled
 * skills. Trace entries are appended stage by stage, and the result can later name the stages that
 * left one.
 */
#include "dictation/cleanup/SmartCleanupEngine.hpp"

#include "dictation/cleanup/SmartCleanupBacktrackProcessor.hpp"
#include "dictation/cleanup/SmartCleanupCommandProcessor.hpp"
#include "dictation/cleanup/SmartCleanupFillerProcessor.hpp"
#include "dictation/cleanup/SmartCleanupListProcessor.hpp"
#include "dictation/cleanup/SmartCleanupNormalizationProcessor.hpp"
#include "dictation/cleanup/SmartCleanupNumberProcessor.hpp"
#include "dictation/cleanup/SmartCleanupProfileRegistry.hpp"
#include "platform/foundation/Text.hpp"

#include <algorithm>
#include <array>

namespace marlet {

using platform::Text;

namespace {

// The processors are built on the first call and shared by all later ones, so the pointers in the
// array stay valid. They are const and must keep nothing about a single text.
const std::array<const SmartCleanupProcessor*, 6>& stages() {
    static const SmartCleanupBacktrackProcessor backtrack;
    static const SmartCleanupFillerProcessor fillers;
    static const SmartCleanupCommandProcessor commands;
    static const SmartCleanupListProcessor list;
    static const SmartCleanupNumberProcessor numbers;
    static const SmartCleanupNormalizationProcessor normalization;
    static const std::array<const SmartCleanupProcessor*, 6> ordered{&backtrack, &fillers, &commands,
                                                                     &list,      &numbers, &normalization};
    return ordered;
}

} // namespace

// Each stage is named once, in order of first appearance, and normalization is left out. A trace
// of fillers, commands, fillers, normalization gives fillers and commands.
std::vector<std::string> SmartCleanupResult::changedStages() const {
    std::vector<std::string> stages;
    for (const auto& entry : trace) {
        std::string stage(rawValue(entry.stage));
        if (entry.stage != SmartCleanupStage::normalization &&
            std::ranges::find(stages, stage) == stages.end()) {
            stages.push_back(std::move(stage));
        }
    }
    return stages;
}

SmartCleanupResult SmartCleanupEngine::clean(std::string_view text, SmartCleanupMode mode) const {
    // Both strings start as the input, so literal mode can return at once with an empty trace.
    SmartCleanupResult result{std::string(text), std::string(text), {}};
    if (mode == SmartCleanupMode::literal) {
        return result;
    }
    SmartCleanupContext context{mode, Text::toUtf16(text), profiles, enabledSkills};
    // A copy, because the context must keep the original while this string changes from stage to
    // stage.
    std::u16string current = context.original;
    for (const auto* stage : stages()) {
        auto changed = stage->process(current, context);
        current = std::move(changed.text);
        result.trace.insert(result.trace.end(), changed.trace.begin(), changed.trace.end());
    }
    result.text = Text::toUtf8(current);
    return result;
}

SmartCleanupResult SmartCleanup::clean(std::string_view text, SmartCleanupMode mode,
                                       std::optional<std::string_view> languageCode) {
    SmartCleanupEngine engine{SmartCleanupProfileRegistry::profilesFor(languageCode, text),
                              SmartCleanupSkillRuntime::shared().activeSkills()};
    return engine.clean(text, mode);
}

} // namespace marlet
