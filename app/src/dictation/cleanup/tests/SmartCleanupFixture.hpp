/*
 * Lets cleanup stages, which work on UTF-16, be tested with plain UTF-8 strings. One helper feeds
 * a single stage a context built by hand, another sends text through a whole engine built with the
 * chosen skills, and a trace printer makes failed comparisons readable. Each call builds its own
 * context or engine, so the helpers carry no state from one call to the next.
 */
#pragma once

#include "dictation/cleanup/SmartCleanupEngine.hpp"
#include "dictation/cleanup/SmartCleanupProcessor.hpp"
#include "dictation/cleanup/SmartCleanupProfileRegistry.hpp"
#include "platform/foundation/Text.hpp"
#include "tests/support/AppTest.hpp"

#include <ostream>
#include <string>
#include <vector>

namespace marlet {

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// trace type.
inline void PrintTo(const SmartCleanupTrace& trace, std::ostream* out) {
    *out << rawValue(trace.stage) << "/" << trace.ruleID.rawValue << "/"
         << (trace.language ? trace.language->rawValue : "none");
}

} // namespace marlet

namespace marlet::testing {

// Runs single stages and the engine in a fresh home, so settings start at their defaults and the log
// stays in the home.
class SmartCleanupTest : public AppTest {
protected:
    struct Outcome {
        std::string text;
        std::vector<SmartCleanupTrace> trace;
    };

    static Outcome run(const SmartCleanupProcessor& stage, std::string_view text,
                       SmartCleanupMode mode = SmartCleanupMode::structured,
                       SmartCleanupProfiles profiles = SmartCleanupProfileRegistry::all(),
                       SmartCleanupSkillSet skills = SmartCleanupSkillRegistry::defaultSkills(),
                       std::string_view original = {}) {
        // An empty original means the stage input doubles as the original text; pass one to act as
        // if earlier stages had already changed it.
        SmartCleanupContext context{mode, platform::Text::toUtf16(original.empty() ? text : original),
                                    std::move(profiles), std::move(skills)};
        auto result = stage.process(platform::Text::toUtf16(text), context);
        return {platform::Text::toUtf8(result.text), std::move(result.trace)};
    }

    static SmartCleanupResult
    engine(std::string_view text, SmartCleanupMode mode = SmartCleanupMode::clean,
           SmartCleanupSkillSet skills = SmartCleanupSkillRegistry::defaultSkills()) {
        return SmartCleanupEngine{SmartCleanupProfileRegistry::all(), std::move(skills)}.clean(text, mode);
    }

    static SmartCleanupTrace traced(SmartCleanupStage stage, std::string rule, std::string language) {
        return {stage, {std::move(rule)}, SmartCleanupLanguageID{std::move(language)}};
    }
};

} // namespace marlet::testing
