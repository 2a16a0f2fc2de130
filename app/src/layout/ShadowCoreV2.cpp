#include "layout/ShadowCoreV2.hpp"

#include "common/Log.hpp"
#include "layout/LanguagePairV2.hpp"
#include "layout/LayoutText.hpp"
#include "layout/LayoutTypingState.hpp"
#include "layout/LayoutWordData.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/runtime/Platform.hpp"

namespace marlet {
namespace {

// The switch, read once per process; the core lives as long as the process.
struct Shadow {
    std::unique_ptr<ShadowCoreV2> core =
        platform::Environment::current().is("MARLET_V2_SHADOW", "1") ||
                platform::Defaults::standard().boolValue("layoutV2Shadow").value_or(false)
            ? std::make_unique<ShadowCoreV2>()
            : nullptr;
};

bool isConversion(const VerdictV2& verdict) {
    return verdict.kind == VerdictV2::Kind::convert;
}

} // namespace

ShadowCoreV2* ShadowCoreV2::shared() {
    return platform::Platform::current().shared<Shadow>().core.get();
}

void ShadowCoreV2::startWord() {
    observed_.clear();
    erased_ = 0;
    wordClosed_ = false;
}

void ShadowCoreV2::observe(std::optional<std::int64_t> keyCode, std::string_view text,
                           std::optional<std::string> deliveredBy) {
    if (LayoutText::characters(text).size() != 1) {
        return;
    }
    if (text == " " || text == "\t" || text == "\n" || text == "\r") {
        wordClosed_ = true;
        return;
    }
    if (wordClosed_) {
        startWord();
    }
    observed_.push_back({keyCode, std::string(text), std::move(deliveredBy)});
    if (observed_.size() > keysKept) {
        observed_.pop_front();
    }
}

void ShadowCoreV2::erase() {
    if (wordClosed_) {
        startWord();
    }
    ++erased_;
    if (!observed_.empty()) {
        observed_.pop_back();
    }
}

EvidenceModelV2 ShadowCoreV2::evidence(std::string_view word, std::optional<std::string> boundary,
                                       LayoutSwitcherRecords::BufStart start,
                                       const LayoutTypingState& typing) const {
    std::vector<std::string> characters = LayoutText::characters(word);
    std::vector<KeyEvidenceV2> keys(characters.size());
    auto key = observed_.rbegin();
    bool aligned = true;
    for (std::size_t i = characters.size(); i-- > 0;) {
        aligned = aligned && key != observed_.rend() && key->character == characters[i];
        keys[i] = aligned ? KeyEvidenceV2{key->keycode, characters[i], key->deliveredBy}
                          : KeyEvidenceV2{std::nullopt, characters[i], std::nullopt};
        if (aligned) {
            ++key;
        }
    }
    return {std::string(word),
            std::move(boundary),
            std::move(keys),
            WriteOriginV2::human,
            erased_,
            wordStartV2(rawValue(start)),
            {typing.prevWord(), typing.recentLang()}};
}

void ShadowCoreV2::shadowLive(const EvidenceModelV2& evidence, bool flipped,
                              const LayoutWordData& words) const {
    compare(evidence, flipped, "live", words);
}

void ShadowCoreV2::shadowBoundary(const EvidenceModelV2& evidence, bool converted,
                                  const LayoutWordData& words) const {
    compare(evidence, converted, "boundary", words);
}

void ShadowCoreV2::compare(const EvidenceModelV2& evidence, bool old, std::string_view tag,
                           const LayoutWordData& words) const {
    DecisionResultV2 decision = LanguagePairV2::russianEnglish(words).decide(evidence);
    bool live = tag == "live";
    if (live && !old && !isConversion(decision.verdict)) {
        return;
    }
    bool agree = old == isConversion(decision.verdict);
    Log::write("shadow/v2: " + Log::userText(evidence.word) + " " + std::string(tag) +
               " old=" + (old ? "convert" : "keep") + " new=" + decision.verdict.logText() + " " +
               (agree ? "agree" : "disagree") + " reason=" + decision.reason);
}

} // namespace marlet
