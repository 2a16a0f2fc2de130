/*
 * Checks that the model's name is read afresh at each call from a file beneath the folder
 * MARLET_SYSTEM_ROOT names, and that a scripted name goes before it.
 */
#include "platform/foundation/HardwareModel.hpp"

#include "platform/foundation/Environment.hpp"
#include "tests/support/PlatformTest.hpp"

#include <fstream>

namespace marlet::platform {
namespace {

class HardwareModelTest : public testing::PlatformTest {};

TEST_F(HardwareModelTest, TheProductNameUnderTheSystemRootUnlessTheMachineScriptsItsOwn) {
    const auto root = temporaryFolder_.path() / "system";
    Environment::current().set("MARLET_SYSTEM_ROOT", root.string());
    EXPECT_EQ(HardwareModel::current().model(), std::nullopt) << "no product name";

    std::filesystem::create_directories(root / "sys/class/dmi/id");
    std::ofstream(root / "sys/class/dmi/id/product_name") << "ThinkPad X1 \n";
    EXPECT_EQ(HardwareModel::current().model(), "ThinkPad X1");
    // A file with nothing but a line break counts as no name, like the missing file above.
    std::ofstream(root / "sys/class/dmi/id/product_name", std::ios::trunc) << "\n";
    EXPECT_EQ(HardwareModel::current().model(), std::nullopt);

    HardwareModel::current().scriptModel("Mac14,2");
    EXPECT_EQ(HardwareModel::current().model(), "Mac14,2");
    // Taking the script away brings the file back into effect, still blank, so the answer is empty
    // again.
    HardwareModel::current().scriptModel(std::nullopt);
    EXPECT_EQ(HardwareModel::current().model(), std::nullopt);
}

} // namespace
} // namespace marlet::platform
