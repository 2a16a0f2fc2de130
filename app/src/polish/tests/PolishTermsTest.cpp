#include "polish/PolishTerms.hpp"

#include "platform/foundation/Defaults.hpp"
#include "tests/support/AppTest.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace marlet {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using PolishTermsTest = testing::InstalledAppTest;

TEST_F(PolishTermsTest, UndoneCorrectionsAreRememberedOnce) {
    PolishTerms::rememberExceptions("Сервак");
    EXPECT_EQ(PolishTerms::exceptions(), (std::set<std::string, std::less<>>{"сервак"}));
    PolishTerms::rememberExceptions("сервак");
    PolishTerms::rememberExceptions("я 42");
    EXPECT_THAT(logLinesStarting("polish/undo:"),
                ElementsAre("polish/undo: remembered [6 chars] — will not correct again"))
        << "the word itself only when the person lets the log hold text";
    PolishTerms::rememberExceptions("Прод и ветка");
    EXPECT_THAT(*platform::Defaults::standard().stringArray(PolishTerms::exceptionsKey),
                ElementsAre("ветка", "прод", "сервак"));
    ASSERT_TRUE(platform::Defaults::standard().set(PolishTerms::exceptionsKey, std::string("not an array")));
    EXPECT_THAT(PolishTerms::exceptions(), IsEmpty());
}

} // namespace
} // namespace marlet
