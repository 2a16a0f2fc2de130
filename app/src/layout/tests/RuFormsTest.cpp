/*
 * Checks the lookup of Russian word forms through RuForms, whose static functions share one opened
 * file and its state. A test prepares the file's place, asks a first question, which triggers the
 * opening, and then compares the answers and usually the log line that the opening left. Order
 * matters: a file has to be in place before the first question, because the outcome of that
 * opening holds for later calls.
 */
#include "layout/RuForms.hpp"

#include "common/DeveloperRoot.hpp"
#include "platform/foundation/Environment.hpp"
#include "tests/support/AppTest.hpp"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>
#include <vector>

namespace marlet {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

const fs::path shippedForms = fs::path(MARLET_SOURCE_DIR) / "layout/models/ru_forms.fst";

class RuFormsTest : public testing::InstalledAppTest {
protected:
    // Makes the folder but no file, so a test that copies nothing here runs the missing-file case.
    RuFormsTest() { fs::create_directories(forms.parent_path()); }

    fs::path forms = bundle.resources() / "layout-models/ru_forms.fst";
};

TEST_F(RuFormsTest, OpensTheShippedFormsOnceAtFirstUse) {
    fs::copy_file(shippedForms, forms);
    EXPECT_TRUE(logLines().empty()) << "nothing opens before the first use";
    EXPECT_TRUE(RuForms::contains("Привет"));
    for (std::string_view word : {"привет", "ПРИВЕТ", "ещё", "Ёлка"}) {
        EXPECT_TRUE(RuForms::contains(word)) << word;
    }
    // "еще" is unknown although "ещё" is found above: case is folded, but ё is not treated as е.
    for (std::string_view word : {"", "еще", "что-то", "privet"}) {
        EXPECT_FALSE(RuForms::contains(word)) << word;
    }
    EXPECT_TRUE(RuForms::isOpen());
    EXPECT_GT(RuForms::count(), 1'000'000u);
    EXPECT_THAT(logLines(),
                ElementsAre("wordforms: " + std::to_string(RuForms::count()) + " forms from ru_forms.fst"));
}

TEST_F(RuFormsTest, WithoutTheFileEveryWordIsUnknown) {
    EXPECT_FALSE(RuForms::contains("привет"));
    EXPECT_FALSE(RuForms::isOpen());
    EXPECT_EQ(RuForms::count(), 0u);
    EXPECT_THAT(logLines(), ElementsAre("wordforms: no file (" + forms.string() +
                                        ") — lexicon protection on the previous dictionaries"));
}

TEST_F(RuFormsTest, ARefusedFileStaysClosedAndIsNotRetried) {
    // Plain text is no automaton, so the first question below tries this file and is refused.
    std::ofstream(forms) << "привет\nслово\n";
    EXPECT_FALSE(RuForms::isOpen());
    // A good file now lies at the same path, yet the answers stay negative because the refusal is
    // remembered.
    fs::copy_file(shippedForms, forms, fs::copy_options::overwrite_existing);
    EXPECT_FALSE(RuForms::contains("привет"));
    EXPECT_EQ(RuForms::count(), 0u);
    EXPECT_THAT(logLines(), ElementsAre("wordforms: automaton did not open (" + forms.string() + ")"));
}

TEST_F(RuFormsTest, ADeveloperCheckoutsFormsComeFirst) {
    if (!DeveloperRoot::isEnabled()) {
        GTEST_SKIP() << "a shipped build never looks in a checkout";
    }
    fs::path checkout = home() / "checkout";
    fs::create_directories(checkout / "layout/models");
    fs::copy_file(shippedForms, checkout / "layout/models/ru_forms.fst");
    platform::Environment::current().set("MARLET_REPO_ROOT", checkout.string());
    EXPECT_TRUE(RuForms::contains("слово")) << "the bundle has no file; the checkout has";
}

TEST_F(RuFormsTest, ThreadsAskingAtOnceOpenTheFileOnce) {
    fs::copy_file(shippedForms, forms);
    std::vector<std::thread> threads;
    std::atomic<int> found{0};
    for (int i = 0; i < 8; ++i) {
        // Each thread must get a true answer, so one that arrives during the opening has to wait
        // for it instead of reporting the word as unknown.
        threads.emplace_back([&] { found += RuForms::contains("слово") ? 1 : 0; });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(found, 8);
    EXPECT_EQ(logLines().size(), 1u);
}

} // namespace
} // namespace marlet
