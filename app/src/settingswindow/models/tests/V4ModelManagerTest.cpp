/*
 * Shows the sheet in a test window over three made-up rows and checks it from outside: clicks go
 * to elements found by identifier, and results are read from what the callbacks recorded or from
 * the window's node tree. The settings model is the shared state, so a test changes it and lets
 * the clock run before it looks at the sheet again. The last tests read geometry and colours from
 * the laid-out nodes and their text dump.
 */
#include "settingswindow/models/V4ModelManager.hpp"

#include "models/ModelManagerRows.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/ui/Dump.hpp"
#include "platform/ui/Node.hpp"
#include "tests/support/AppUiTest.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using RecognitionStorage::Item;

// The callbacks given to the sheet write into these members, so a shown window must not outlive
// the fixture.
class V4ModelManagerTest : public testing::AppUiTest {
protected:
    PrefsState st{platform::Clock::active().now()};
    std::vector<std::string> selected;
    std::vector<std::string> removed;
    int closes = 0;
    int refreshes = 0;
    std::vector<MarletDialogSpecification> asked;
    // Read at the moment of each question, so a test can change the answer between two clicks.
    std::string answer = "cancel";

    // A downloaded row of 4096 bytes. Without a modelID the row can be told apart only by its own
    // id.
    static Item row(std::string id, std::optional<std::string> modelID, bool canRedownload = true) {
        Item item;
        item.id = std::move(id);
        item.modelID = std::move(modelID);
        item.title = "Row " + item.id;
        item.managedRoot = "/models";
        item.downloaded = true;
        item.bytes = 4096;
        item.downloadAvailable = true;
        item.canRedownload = canRedownload;
        return item;
    }

    std::shared_ptr<platform::ui::HostingWindow> showSheet() {
        // q5 is the model in use, so its row is the one whose select button must not call back.
        st.modelID.set("q5");
        st.modelStorageItems.set(
            {row("model-turbo", "turbo"), row("model-q5", "q5"), row("file-old", std::nullopt, false)});
        V4ModelManager sheet{.st = &st,
                             .p = V4Palette::current(platform::ui::ColorScheme::light),
                             .select = [this](const std::string& id) { selected.push_back(id); },
                             .remove = [this](const std::string& id) { removed.push_back(id); },
                             .downloadBridge = [] {},
                             .refresh = [this] { ++refreshes; },
                             .close = [this] { ++closes; },
                             .ask =
                                 [this](const MarletDialogSpecification& dialog) {
                                     asked.push_back(dialog);
                                     return answer;
                                 }};
        return show(sheet, {{100, 100}, {800, 640}});
    }
};

TEST_F(V4ModelManagerTest, RowButtonsCallBackWithTheirIdsAndTheModelInUseCannotBeSelected) {
    auto host = showSheet();
    // The sheet asks for one measurement by being shown, before any click.
    EXPECT_EQ(refreshes, 1);
    click(*host, "first-model-turbo");
    click(*host, "first-model-q5");
    // Two clicks leave one entry, and it is the model's id "turbo", not the row's id
    // "model-turbo".
    EXPECT_EQ(selected, std::vector<std::string>{"turbo"});
    click(*host, "done");
    click(*host, "close");
    EXPECT_EQ(closes, 2);
}

TEST_F(V4ModelManagerTest, ADeletionIsAskedFirstAndOnlyItsDeleteRemovesTheRowById) {
    auto host = showSheet();
    click(*host, "delete-model-turbo");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].title.resolved(), "Delete model?");
    // The expected text comes from the same function the rows' messages are built with, applied to
    // an equal row, so a change of wording does not break the test.
    EXPECT_EQ(resolved(asked[0].paragraphs),
              std::vector<std::string>{ModelManagerRows::deleteMessage(row("model-turbo", "turbo"))});
    EXPECT_TRUE(removed.empty()) << "cancelled";

    answer = "delete";
    // This row has no model id, so a callback that passed the model's id would have nothing to
    // give.
    click(*host, "delete-file-old");
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].paragraphs.at(0).resolved(),
              ModelManagerRows::deleteMessage(row("file-old", std::nullopt, false)));
    EXPECT_EQ(removed, std::vector<std::string>{"file-old"}) << "by its row's id, not its model's";
}

TEST_F(V4ModelManagerTest, ARowButtonDoesNothingWhileACatalogueModelDownloads) {
    auto host = showSheet();
    st.modelsEnabled.set(false);
    // Lets the sheet take up the changed flag before the clicks arrive.
    clock.runUntilIdle();
    click(*host, "first-model-turbo");
    click(*host, "delete-model-turbo");
    EXPECT_TRUE(selected.empty());
    EXPECT_EQ(host->findText("Delete model?"), nullptr);
}

TEST_F(V4ModelManagerTest, ALongMeasurementShowsTheSpinnerUntilItEnds) {
    auto host = showSheet();
    st.modelStorageLoading.set(true);
    // 0.9 s stays under the one-second delay; the 0.3 s that follow bring the measurement to 1.2 s
    // and past it.
    clock.advance(0.9);
    EXPECT_EQ(host->find("refreshing"), nullptr);
    clock.advance(0.3);
    EXPECT_NE(host->find("refreshing"), nullptr);
    st.modelStorageLoading.set(false);
    clock.runUntilIdle();
    EXPECT_EQ(host->find("refreshing"), nullptr);
}

// The primary button's label takes the style's white; the row buttons keep clear of the scroll bar
// that lies over the list's trailing edge.
TEST_F(V4ModelManagerTest, DoneIsWhiteOnThePrimaryColourAndTheRowButtonsClearTheScrollBar) {
    auto host = showSheet();
    const std::string done = platform::ui::dumpTree(*host->find("done"));
    const std::size_t label = done.find("text \"Done\"");
    ASSERT_NE(label, std::string::npos) << done;
    // Cut to the label's own line, so white used elsewhere in the button cannot satisfy the check.
    const std::string line = done.substr(label, done.find('\n', label) - label);
    EXPECT_NE(line.find("fg=#FFFFFF"), std::string::npos) << line;
    // Done ends at the card's trailing padding, where the list's scroll bar ends too.
    EXPECT_LE(host->find("first-model-turbo")->frame().maxX(), host->find("done")->frame().maxX() - 12);
}

TEST_F(V4ModelManagerTest, TheSheetDimsTheWindowAndEachRowSitsOnItsDivider) {
    auto host = showSheet();
    const std::string tree = host->dump();
    // The last two digits are the opacity: 0.3 of 255 is 76.5, rounded to 77, which is 4D in
    // hexadecimal.
    EXPECT_NE(tree.find("fill=#08141A4D"), std::string::npos) << "0x08141A at 0.3 over the whole window";
    // A row's stack holds the row and under it, without a gap, its half-point divider.
    const auto dividedBy = [](const platform::ui::Node& stack) {
        const auto& parts = stack.children();
        return parts.size() == 2 && parts[1]->frame().size.height == 0.5 ? parts[1].get() : nullptr;
    };
    const platform::ui::Node* row = host->find("delete-model-turbo");
    // Climbs from the button until the parent is a stack with a divider, which leaves row at the
    // child directly above that divider. If there is no such stack the climb ends at the root, and
    // the next assertion reports it.
    while (row->parent() && !dividedBy(*row->parent())) {
        row = row->parent();
    }
    ASSERT_NE(row->parent(), nullptr);
    EXPECT_EQ(row->frame().maxY(), dividedBy(*row->parent())->frame().minY());
}

} // namespace
} // namespace marlet
