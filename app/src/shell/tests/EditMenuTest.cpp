#include "platform/ui/Hosted.hpp"
#include "platform/ui/TextFieldControl.hpp"
#include "shell/MarletEditMenu.hpp"
#include "tests/support/AppUiTest.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

namespace ui = platform::ui;

using EditMenuTest = testing::AppUiTest;

TEST_F(EditMenuTest, TheEditMenuHoldsTheSixEditingCommandsForTheFirstResponder) {
    auto& application = desktop.application();
    MarletEditMenu::install(application);
    auto main = application.mainMenu();
    ASSERT_NE(main, nullptr);
    // macOS takes the first item of the main menu as the application menu, so an empty one has to
    // stand before Edit.
    ASSERT_EQ(main->items().size(), 2u);
    EXPECT_TRUE(main->items()[0]->submenu()->items().empty()) << "the application menu";
    auto edit = main->items()[1]->submenu();
    EXPECT_EQ(edit->title(), "Edit");
    std::vector<std::string> rows;
    for (const auto& item : edit->items()) {
        // Shift is read from the modifiers, as the key itself stays lower case: Undo and Redo
        // share "z" and differ only by the mark.
        rows.push_back(item->title() + " " + item->keyEquivalent() +
                       (item->keyEquivalentModifiers() & platform::EventFlags::shift ? " ⇧" : ""));
    }
    EXPECT_EQ(rows,
              (std::vector<std::string>{"Undo z", "Redo z ⇧", "Cut x", "Copy c", "Paste v", "Select All a"}));

    ui::TextFieldControl* field = nullptr;
    // The host owns the control; field is a plain pointer into it and is good only while host
    // lives.
    auto host = show(ui::Hosted<ui::TextFieldControl>([&field] {
                         auto control =
                             std::make_unique<ui::TextFieldControl>(ui::TextFieldControl::Options{});
                         control->identifier = "field";
                         field = control.get();
                         return control;
                     }).frame(200, 22));
    click(*host, "field");
    typeText("abc");
    ASSERT_EQ(field->text(), "abc");
    // One Undo takes back all three letters, as the typing forms a single undo step.
    edit->item("Undo")->perform();
    clock.runUntilIdle();
    EXPECT_EQ(field->text(), "");
    edit->item("Redo")->perform();
    clock.runUntilIdle();
    EXPECT_EQ(field->text(), "abc");

    // On Dvorak and on AZERTY the items reach the field all the same: Undo is the key that types Z
    // there, and Select All the one that types A (on AZERTY the U.S. A key is ⌘Q).
    for (std::string_view layout : {platform::InputSources::dvorakID, platform::InputSources::frenchID}) {
        SCOPED_TRACE(layout);
        // A layout has to be enabled before it can be selected.
        ASSERT_EQ(desktop.inputSources().enable(layout), platform::InputSources::noError);
        ASSERT_EQ(desktop.inputSources().select(layout), platform::InputSources::noError);
        clock.runUntilIdle();
        edit->item("Undo")->perform();
        clock.runUntilIdle();
        EXPECT_EQ(field->text(), "");
        edit->item("Redo")->perform();
        // Redo brings "abc" back before Select All picks it, so each layout ends with the text it
        // began with.
        edit->item("Select All")->perform();
        clock.runUntilIdle();
        EXPECT_EQ(field->editing().selectedText(), "abc");
    }
}

} // namespace
} // namespace marlet
