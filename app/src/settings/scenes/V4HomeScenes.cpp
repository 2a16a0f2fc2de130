/*
 * Pairs each home feature with its script in V4SceneScripts and hands over the sample texts that
 * script plays with. The samples stay V4Text until make resolves them, so a scene holds the
 * strings of the moment it was made and a change of language needs a new call. The layout sample
 * is worked out in layoutScene instead, while the meetings and clipboard scripts get nothing but
 * the kit.
 */
#include "settings/scenes/V4HomeScenes.hpp"

#include "common/V4Text.hpp"
#include "settings/home/V4HomeCopy.hpp"
#include "settings/scenes/V4SceneScripts.hpp"

namespace marlet {
namespace {

const V4Text dictatedMessage(
    "Hi Ilka, the build is green. I’ll merge the pull request after lunch and send you the release notes "
    "by five. Can you ask Oren to check the pricing page on staging before we announce?");
const V4Text polishDraft(
    "hi ivo, [sory] for the late reply i was [travling] all week. the contract looks good but i have two "
    "[questons] about the [paymnet] terms");
// Brackets set off what the correction changed, down to a lone comma or full stop; the polish
// script hands this text to appendMarked together with a drawing for each fix.
const V4Text polishCorrected(
    "[Hi Ivo], [sorry] for the late reply[,] [I] was [traveling] all week. [The] contract looks good[,] but "
    "[I] have two [questions] about the [payment] terms[.]");
const V4Text spokenCommand("Reply: annual is fine, but quarterly payments and a 30-day opt-out");
const V4Text commandReply(
    "Hi Teodor, thanks for the offer. The annual plan for 40 seats at $9 works for us, with two changes: "
    "quarterly payments instead of upfront, and a 30-day opt-out. If that’s fine, I’ll confirm by Friday.");
const V4Text longNote(
    "I just wanted to quickly reach out and check whether you’ve possibly had a chance to look at the "
    "proposal I sent over last week. No rush at all, whenever works for you.");
const V4Text shortNote("Have you had a chance to look at last week’s proposal?");

V4HomeScene layoutScene(const V4SceneKit& kit) {
    std::optional<V4HomeLayoutExample> example = V4HomeLayoutExample::make(true);
    // Has to be read before the example is moved away below. Without an example the scene still
    // gets a word, the capitalised greeting.
    std::string result = example ? example->meant : V4HomeCopy::capitalizedFirst(V4Text::localized("hello"));
    return V4SceneScripts::layout(kit, std::move(example), std::move(result));
}

} // namespace

V4HomeScene V4HomeScenes::make(V4HomeFeature feature, const V4SceneKit& kit) {
    switch (feature) {
    case V4HomeFeature::dictation:
        return V4SceneScripts::dictation(kit, dictatedMessage.resolved());
    case V4HomeFeature::polish:
        return V4SceneScripts::polish(kit, polishDraft.resolved(), polishCorrected.resolved());
    case V4HomeFeature::commands:
        // Both texts are plain strings, so swapping them would still compile: the reply comes
        // first, the spoken command second.
        return V4SceneScripts::commands(kit, commandReply.resolved(), spokenCommand.resolved());
    case V4HomeFeature::selection:
        return V4SceneScripts::selection(kit, longNote.resolved(), shortNote.resolved());
    case V4HomeFeature::meetings:
        return V4SceneScripts::meetings(kit);
    case V4HomeFeature::layout:
        return layoutScene(kit);
    case V4HomeFeature::clipboard:
        return V4SceneScripts::clipboard(kit);
    }
    // Reached only by a value outside the cases: one step and an empty draw, which has to be
    // tested before it is called.
    return {};
}

} // namespace marlet
