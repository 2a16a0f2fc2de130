#pragma once

#include "layout/LayoutFrontmostApp.hpp"
#include "layout/LayoutGenerations.hpp"
#include "layout/LayoutKeyTruth.hpp"
#include "layout/LayoutPackContext.hpp"
#include "layout/LayoutTypingState.hpp"
#include "layout/LayoutWordData.hpp"
#include "layout/LayoutWordTests.hpp"
#include "layout/tests/LayoutTest.hpp"

namespace marlet::testing {

// The word tests over the shipped word data, with a typing state of their own and no key harness:
// what the judgements, the disagreement memory and the word exceptions ask, without a switcher.
class WordTestsFixture : public LayoutTest {
protected:
    LayoutGenerations generations;
    LayoutFrontmostApp frontmost;
    LayoutTypingState typing{generations, frontmost};
    LayoutKeyTruth::SourceProvider noHarness;
    LayoutKeyTruth keyTruth{noHarness};
    LayoutWordData words{
        LayoutWordData::modelsDirectory(),
        {.languageOfWord = [this](std::string_view word) { return tests.languageOfWord(word); },
         .modelsArrived = nullptr,
         .normalGate = nullptr}};
    LayoutPackContext packs{words, keyTruth, typing, [] { return false; }};
    LayoutWordTests tests{words, typing, keyTruth, packs};
};

} // namespace marlet::testing
