#include "platform/foundation/Handover.hpp"

#include "tests/support/PlatformTest.hpp"

#include <gtest/gtest.h>

namespace marlet::platform {
namespace {

using HandoverTest = testing::PlatformTest;
using Arguments = std::vector<std::string>;

// How a copy that did not run ended reaches the program started again in its arguments and reads back
// as it was; arguments that are not those, or do not read, are no failure and leave the program's name.
TEST_F(HandoverTest, HowACopyEndedReadsBackFromTheArgumentsOfTheProgramStartedAgain) {
    using Kind = Handover::Failure::Kind;
    for (const Handover::Failure failure :
         {Handover::Failure{Kind::ended, 1}, Handover::Failure{Kind::signalled, 11},
          Handover::Failure{Kind::hung, 120}, Handover::Failure{Kind::ended, 0}}) {
        Arguments arguments{"Marlet"};
        for (auto& argument : failure.arguments()) {
            arguments.push_back(argument);
        }
        EXPECT_EQ(Handover::Failure::take(arguments), failure) << ::testing::PrintToString(arguments);
        EXPECT_EQ(arguments, Arguments{"Marlet"});
    }
    const Arguments refused[] = {
        {"Marlet"},
        {"Marlet", "--after-failed-copy", "crashed", "11"},
        {"Marlet", "--after-failed-copy", "signalled", "11s"},
        {"Marlet", "--after-failed-copy", "signalled", ""},
        {"Marlet", "--after-failed-copy", "signalled"},
        {"Marlet", "--after-failed-copy", "signalled", "11", "more"},
        {"Marlet", "--meeting-recover", "signalled", "11"},
    };
    for (Arguments arguments : refused) {
        SCOPED_TRACE(::testing::PrintToString(arguments));
        const bool handover = arguments.size() == 4 && arguments[1] == Handover::Failure::argument;
        EXPECT_FALSE(Handover::Failure::take(arguments));
        EXPECT_EQ(arguments.size(), handover ? 1u : arguments.size()) << "what is not its own is left";
    }
    EXPECT_EQ((Handover::Failure{Kind::hung, 120}).description(), "it had not run 120 s after it came up");
}

} // namespace
} // namespace marlet::platform
