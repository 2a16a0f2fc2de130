/*
 * Pins down what is proposed when the dictation language changes: a switch, a download, a return
 * to Parakeet, or nothing, which is a default Step. The language decides the target model, and the
 * step then depends on the current model, the automatic flag, an earlier refusal and which models
 * are usable. The second test covers the values kept in the defaults around that decision.
 */
#include "dictation/DictationAutoModel.hpp"

#include "tests/support/AppTest.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using DictationAutoModelTest = testing::AppTest;
using Step = DictationAutoModel::Step;
using Kind = Step::Kind;

TEST_F(DictationAutoModelTest, TheStepAfterALanguageChange) {
    struct Case {
        const char* name;
        std::string language;
        bool automatic;
        std::string current;
        std::optional<std::string> declinedOn;
        std::set<std::string> usable;
        Step expected;
    };
    // Parakeet leads to q5 even with the automatic flag off, while turbo or an unknown id does so
    // only with it on. A usable q5 gives confirmSwitch, a missing one offerDownload. The way back
    // is offered from q5 alone, with the flag on or off, and only if Parakeet is usable; no
    // download is offered in that direction. A refusal counts only for the model it was made on:
    // "q5" silences the offer on q5, "turbo" does not.
    const Case cases[] = {
        {"to q5 from Parakeet", "tr", false, "parakeet-tdt-v3", {}, {"q5"}, {Kind::confirmSwitch, "q5"}},
        {"q5 missing", "tr", false, "parakeet-tdt-v3", {}, {}, {Kind::offerDownload, "q5"}},
        {"automatic from turbo", "tr", true, "turbo", {}, {"q5"}, {Kind::confirmSwitch, "q5"}},
        {"automatic from turbo, q5 missing", "tr", true, "turbo", {}, {}, {Kind::offerDownload, "q5"}},
        {"manual on turbo", "tr", false, "turbo", {}, {"q5"}, {}},
        {"manual on an unknown id", "tr", false, "later", {}, {"q5"}, {}},
        {"automatic on an unknown id", "vi", true, "later", {}, {"q5"}, {Kind::confirmSwitch, "q5"}},
        {"already the target", "ja", true, "q5", {}, {"q5"}, {}},
        {"return offer", "ru", false, "q5", {}, {"parakeet-tdt-v3"}, {Kind::offerReturn, "parakeet-tdt-v3"}},
        {"return offer, automatic",
         "auto",
         true,
         "q5",
         {},
         {"parakeet-tdt-v3"},
         {Kind::offerReturn, "parakeet-tdt-v3"}},
        {"declined on this model", "ru", false, "q5", "q5", {"parakeet-tdt-v3"}, {}},
        {"declined on another model",
         "ru",
         false,
         "q5",
         "turbo",
         {"parakeet-tdt-v3"},
         {Kind::offerReturn, "parakeet-tdt-v3"}},
        {"Parakeet cannot serve", "ru", true, "q5", {}, {"q5"}, {}},
        {"back from an unknown id", "ru", true, "later", {}, {"parakeet-tdt-v3"}, {}},
        {"already on Parakeet", "en", true, "parakeet-tdt-v3", {}, {"parakeet-tdt-v3"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Usability comes from the row's own set, so the result does not depend on which models
        // are installed.
        auto usable = [&](const ModelChoice& model) { return c.usable.contains(model.id); };
        EXPECT_EQ(DictationAutoModel::step(c.language, c.automatic, c.current, c.declinedOn,
                                           ModelChoice::all(), usable),
                  c.expected);
    }
    // The target has to be found in the catalogue, so nothing is proposed even though the
    // predicate accepts whatever it is given.
    EXPECT_EQ(DictationAutoModel::step("tr", true, "parakeet-tdt-v3", {}, {}, [](auto&) { return true; }),
              Step{})
        << "an empty catalogue";
}

TEST_F(DictationAutoModelTest, TargetsLanguagesToStoreAndTheDeclinedOfferKey) {
    for (const char* language : {"tr", "id", "vi", "ja", "ar", "el"}) {
        EXPECT_EQ(DictationAutoModel::targetModelID(language), "q5") << language;
    }
    // The codes are compared with their case: "TR" is not taken for "tr" and gets Parakeet.
    for (const char* language : {"ru", "en", "auto", "TR", ""}) {
        EXPECT_EQ(DictationAutoModel::targetModelID(language), "parakeet-tdt-v3") << language;
    }
    EXPECT_EQ(DictationAutoModel::languageToStore("ja", "q5"), "ja");
    // Parakeet is not the target for "ja", so the language is stored as "auto" instead of a choice
    // that the model would not match.
    EXPECT_EQ(DictationAutoModel::languageToStore("ja", "parakeet-tdt-v3"), "auto");

    auto& defaults = platform::Defaults::standard();
    EXPECT_FALSE(DictationAutoModel::offerDeclinedOn(defaults));
    DictationAutoModel::storeOfferDeclined(defaults, "q5");
    EXPECT_EQ(defaults.string("dictationParakeetOfferDeclinedOn"), "q5");
    // Storing nullopt removes the key altogether, so a later read finds no refusal.
    DictationAutoModel::storeOfferDeclined(defaults, std::nullopt);
    EXPECT_FALSE(defaults.object("dictationParakeetOfferDeclinedOn"));

    (void)defaults.set("selectedModelID", "tiny");
    EXPECT_FALSE(DictationAutoModel::isEnabled(defaults));
    DictationAutoModel::setEnabled(defaults, true);
    EXPECT_TRUE(DictationAutoModel::isEnabled(defaults));
}

} // namespace
} // namespace marlet
