/*
 * Checks what a model manager row shows for one storage item: its status line, its first button,
 * whether it can be deleted, its size and the delete dialog. The cases start from one deletable
 * catalogue item and overwrite a few fields, so the lambda in a case names what sets it apart.
 * Status texts and buttons are compared exactly, sizes by substring against
 * RecognitionStorage::formatBytes. The item carries the facts about the file, while Actions
 * carries what the app is doing and which model is in use, and button state depends on both.
 */
#include "models/ModelManagerRows.hpp"

#include "tests/support/AppTest.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

using ModelManagerRows::Actions;
using ModelManagerRows::Button;
using ModelManagerRows::FirstButton;
using RecognitionStorage::Item;
using RecognitionStorage::Protection;
using ::testing::HasSubstr;

class ModelManagerRowsTest : public testing::AppTest {
protected:
    // A downloaded catalogue model in a managed folder, free to delete.
    static Item catalogueItem(std::string modelID = "turbo") {
        // protection is left at its default here, and the plain item must read "Downloaded" below,
        // so that default has to mean no protection.
        Item item;
        item.id = modelID;
        item.modelID = modelID;
        item.title = "Whisper " + modelID;
        item.downloadSize = "1,5 ГБ";
        item.managedRoot = "/models";
        item.downloaded = true;
        item.bytes = 2048;
        item.downloadAvailable = true;
        item.canRedownload = true;
        return item;
    }
    // The item is taken by value and the default argument is built anew for each call, so a change
    // in one case cannot leak into another.
    template <class F> static Item changed(F change, Item item = catalogueItem()) {
        change(item);
        return item;
    }
};

TEST_F(ModelManagerRowsTest, TheFirstRuleThatAppliesGivesTheStatusLine) {
    // The order of the rules is tested by items that match two of them at once. The first item is
    // both unavailable and not downloadable again, and the text for unavailable must win.
    const std::vector<std::pair<Item, std::string>> cases = {
        {changed([](Item& i) {
             i.downloadAvailable = false;
             i.canRedownload = false;
         }),
         "Not supported in this version"},
        {changed([](Item& i) {
             // Still on disk and used for dictation, yet the lost download is reported before the
             // protection.
             i.canRedownload = false;
             i.protection = Protection::dictation;
         }),
         "No longer downloadable in Marlet"},
        {changed([](Item& i) {
             // Zero bytes outranks both the protection and the downloaded flag, which is still
             // true here.
             i.bytes = 0;
             i.protection = Protection::dictation;
         }),
         "Not downloaded"},
        {changed([](Item& i) { i.protection = Protection::dictation; }), "Used for dictation"},
        {changed([](Item& i) { i.protection = Protection::fallback; }), "Dictation fallback"},
        {changed([](Item& i) { i.protection = Protection::meeting; }), "Used for meetings"},
        {changed([](Item& i) { i.protection = Protection::liveText; }), "Used for live typing"},
        {changed([](Item& i) { i.protection = Protection::shared; }),
         "External copy · can’t be deleted here"},
        {changed([](Item& i) { i.protection = Protection::busy; }), "Wait for the download to finish"},
        {catalogueItem(), "Downloaded"},
        {changed([](Item& i) { i.downloaded = false; }), "Model not ready"},
        {changed([](Item& i) {
             i.downloaded = false;
             i.bytes = 1;
         }),
         "Model not ready"},
        {changed([](Item& i) {
             // A negative count is treated like zero, so the border lies between 0 and 1: one byte
             // without the downloaded flag is "Model not ready", while -1 is "Not downloaded".
             i.downloaded = false;
             i.bytes = -1;
         }),
         "Not downloaded"},
    };
    for (const auto& [item, expected] : cases) {
        EXPECT_EQ(ModelManagerRows::statusLine(item).english(), expected);
    }
}

TEST_F(ModelManagerRowsTest, RowButtonsAndWhenTheyWork) {
    // The third value is the ID of the model in use, which is why the "q5" row below has its
    // select button disabled. Either a false first value or a true second value is enough to
    // disable the buttons of a row.
    const Actions free{true, false, "q5"};
    const Actions downloading{false, false, "q5"};
    const Actions streamingInstall{true, true, "q5"};
    // The streaming row is recognised by its id alone, since it has no modelID.
    Item streaming = changed([](Item& i) {
        i.id = RecognitionStorage::streamingRowID;
        i.modelID.reset();
        i.downloaded = false;
        i.bytes = 0;
    });
    // Without a modelID there is nothing to select, so this row gets no first button, but its
    // bytes in a managed folder can still be deleted.
    Item leftover = changed([](Item& i) {
        i.id = "file:ggml-old.bin";
        i.modelID.reset();
        i.canRedownload = false;
    });
    // An empty optional differs from a disabled control: no value for first means no button, and
    // no value for remove means there is nothing to delete, while false means that deletion is
    // blocked for now.
    struct Case {
        const char* name;
        Item item;
        Actions actions;
        std::optional<Button> first;
        std::optional<bool> remove;
    };
    const std::vector<Case> cases = {
        {"a free model", catalogueItem(), free, Button{FirstButton::select, true}, true},
        {"the model in use", catalogueItem("q5"), free, Button{FirstButton::select, false}, true},
        {"the selected model not on disk",
         changed(
             [](Item& i) {
                 // Being the model in use blocks the button only while the file is there. With no
                 // bytes it turns into an enabled downloadAndSelect.
                 i.downloaded = false;
                 i.bytes = 0;
             },
             catalogueItem("q5")),
         free, Button{FirstButton::downloadAndSelect, true}, std::nullopt},
        {"a model this build cannot run", changed([](Item& i) { i.downloadAvailable = false; }), free,
         Button{FirstButton::select, false}, true},
        {"a protected model", changed([](Item& i) { i.protection = Protection::meeting; }), free,
         Button{FirstButton::select, true}, false},
        {"a file outside a managed folder", changed([](Item& i) { i.managedRoot.reset(); }), free,
         Button{FirstButton::select, true}, false},
        {"while a catalogue model downloads", catalogueItem(), downloading,
         Button{FirstButton::select, false}, false},
        {"while the streaming model installs", catalogueItem(), streamingInstall,
         Button{FirstButton::select, false}, false},
        {"the missing streaming model", streaming, free, Button{FirstButton::download, true}, std::nullopt},
        {"the missing streaming model during a download", streaming, downloading,
         Button{FirstButton::download, false}, std::nullopt},
        {"the streaming model on disk",
         changed(
             [](Item& i) {
                 i.downloaded = true;
                 i.bytes = 9;
             },
             streaming),
         free, std::nullopt, true},
        {"a left-over file", leftover, free, std::nullopt, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ModelManagerRows::firstButton(c.item, c.actions), c.first) << c.name;
        EXPECT_EQ(ModelManagerRows::deleteEnabled(c.item, c.actions), c.remove) << c.name;
    }
}

TEST_F(ModelManagerRowsTest, SizesTotalsAndTheConfirmation) {
    // With nothing on disk the line shows the item's own download size text, otherwise the
    // formatted byte count.
    EXPECT_THAT(ModelManagerRows::sizeLine(changed([](Item& i) { i.bytes = 0; })), HasSubstr("1,5 ГБ"));
    EXPECT_THAT(ModelManagerRows::sizeLine(catalogueItem()),
                HasSubstr(RecognitionStorage::formatBytes(2048)));
    // Two items of 2048 bytes add up to 4096, and an empty list still gives a formatted zero.
    EXPECT_THAT(ModelManagerRows::totalLine({catalogueItem(), catalogueItem("q5")}),
                HasSubstr(RecognitionStorage::formatBytes(4096)));
    EXPECT_THAT(ModelManagerRows::totalLine({}), HasSubstr(RecognitionStorage::formatBytes(0)));

    auto again = ModelManagerRows::deleteMessage(catalogueItem());
    EXPECT_TRUE(again.starts_with("Whisper turbo\n")) << again;
    // canRedownload alone picks the closing sentence of the message.
    auto gone = ModelManagerRows::deleteMessage(changed([](Item& i) { i.canRedownload = false; }));
    EXPECT_THAT(again, HasSubstr("You can download it again."));
    EXPECT_THAT(gone, HasSubstr("It is not in Marlet’s catalog."));
    EXPECT_THAT(gone, HasSubstr(RecognitionStorage::formatBytes(2048)));

    const MarletDialogSpecification question = ModelManagerRows::deleteDialog(catalogueItem());
    EXPECT_EQ(question.title.resolved(), "Delete model?");
    EXPECT_EQ(question.symbol, "trash");
    EXPECT_EQ(resolved(question.paragraphs), std::vector<std::string>{again});
    // ASSERT rather than EXPECT, because the lines below index the first action and would read
    // past an empty list.
    ASSERT_EQ(question.actions.size(), 1u) << "Cancel is the close mark and Escape";
    EXPECT_EQ(question.actions[0].id, "delete");
    EXPECT_EQ(question.actions[0].title.resolved(), "Delete");
    EXPECT_TRUE(question.actions[0].destructive);
    EXPECT_FALSE(question.actions[0].primary);
    EXPECT_EQ(question.cancelAction, "cancel");
    EXPECT_EQ(question.defaultAction, "cancel") << "Return does not delete";
}

} // namespace
} // namespace marlet
