/*
 * Checks how a processor's name is read from text laid out like /proc/cpuinfo, and that a scripted
 * name is given back unchanged.
 */
#include "platform/foundation/Processor.hpp"

#include "tests/support/PlatformTest.hpp"

#include <gtest/gtest.h>

namespace marlet::platform {
namespace {

TEST(ProcessorTest, TheBrandNameIsTheFirstModelNameAsWritten) {
    struct Case {
        const char* table;
        const char* expected;
    };
    // The first `model name` wins and keeps its trailing blanks. `model` and `model names` are
    // different keys, so a table with just these gives an empty name.
    const Case cases[] = {
        {"processor\t: 0\nvendor_id\t: GenuineIntel\nmodel\t\t: 85\nmodel name\t: Intel(R) Xeon(R) CPU  \n"
         "processor\t: 1\nmodel name\t: Other\n",
         "Intel(R) Xeon(R) CPU  "},
        {"model name: Apple M2 Pro", "Apple M2 Pro"},
        {"model\t\t: 85\nmodel names\t: not this\n", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Processor::brandStringIn(c.table), c.expected) << c.table;
    }
}

class ProcessorPlatformTest : public testing::PlatformTest {};

TEST_F(ProcessorPlatformTest, AStandInMachineNamesItsOwnProcessor) {
    Processor::current().scriptBrandString("Apple M5 Pro\n");
    EXPECT_EQ(Processor::current().brandString(), "Apple M5 Pro\n");
}

} // namespace
} // namespace marlet::platform
