#include "layout/RuForms.hpp"

#include "platform/foundation/Bundle.hpp"
#include "tests/support/TempHome.hpp"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <vector>

namespace marlet {
namespace {

namespace fs = std::filesystem;

const fs::path shippedForms = fs::path(__FILE__).parent_path() / "../../../../layout/models/ru_forms.fst";

class RuFormsTest : public testing::TempHomeTest {
protected:
    RuFormsTest() {
        fs::create_directories(models);
        EXPECT_TRUE(platform::Bundle::setMain(bundle));
        platform.install(std::make_shared<RuForms::Store>([this](const std::string& line) {
            std::lock_guard lock(mutex);
            lines.push_back(line);
        }));
    }

    std::vector<std::string> logged() {
        std::lock_guard lock(mutex);
        return lines;
    }

    fs::path bundle = home.path() / "Marlet.app";
    fs::path models = bundle / "Contents/Resources/layout-models";
    fs::path forms = models / "ru_forms.fst";
    std::mutex mutex;
    std::vector<std::string> lines;
};

TEST_F(RuFormsTest, OpensTheShippedFormsOnceAtFirstUse) {
    fs::copy_file(shippedForms, forms);
    EXPECT_TRUE(logged().empty()) << "nothing opens before the first use";
    EXPECT_TRUE(RuForms::contains("Привет"));
    for (std::string_view word : {"привет", "ПРИВЕТ", "ещё", "Ёлка"}) {
        EXPECT_TRUE(RuForms::contains(word)) << word;
    }
    for (std::string_view word : {"", "еще", "что-то", "privet"}) {
        EXPECT_FALSE(RuForms::contains(word)) << word;
    }
    EXPECT_TRUE(RuForms::isOpen());
    EXPECT_GT(RuForms::count(), 1'000'000u);
    EXPECT_EQ(logged(), std::vector<std::string>{"wordforms: " + std::to_string(RuForms::count()) +
                                                 " forms from ru_forms.fst"});
}

TEST_F(RuFormsTest, WithoutTheFileEveryWordIsUnknown) {
    EXPECT_FALSE(RuForms::contains("привет"));
    EXPECT_FALSE(RuForms::isOpen());
    EXPECT_EQ(RuForms::count(), 0u);
    EXPECT_EQ(logged(), std::vector<std::string>{"wordforms: no file (" + forms.string() +
                                                 ") — lexicon protection on the previous dictionaries"});
}

TEST_F(RuFormsTest, ARefusedFileStaysClosedAndIsNotRetried) {
    std::ofstream(forms) << "привет\nслово\n";
    EXPECT_FALSE(RuForms::isOpen());
    fs::copy_file(shippedForms, forms, fs::copy_options::overwrite_existing);
    EXPECT_FALSE(RuForms::contains("привет"));
    EXPECT_EQ(RuForms::count(), 0u);
    EXPECT_EQ(logged(),
              std::vector<std::string>{"wordforms: automaton did not open (" + forms.string() + ")"});
}

TEST_F(RuFormsTest, ThreadsAskingAtOnceOpenTheFileOnce) {
    fs::copy_file(shippedForms, forms);
    std::vector<std::thread> threads;
    std::atomic<int> found{0};
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&] { found += RuForms::contains("слово") ? 1 : 0; });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(found, 8);
    EXPECT_EQ(logged().size(), 1u);
}

} // namespace
} // namespace marlet
