/*
 * Hosts the practice text field in a window and checks both directions of its binding: typing
 * reaches the published text, and a new published text reaches the control. Changes to the
 * published values are followed by a run of the test clock before the control is inspected.
 */
#include "onboarding/OnboardingTrialEditor.hpp"

#include "platform/ui/Hosted.hpp"
#include "platform/ui/Published.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/UiTest.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

// The practice field over a text, a switch and a scheme the test changes, as the ready screen's
// practice text, busy state and colour scheme would.
struct PracticeField {
    // Pointers, because the test keeps changing the values after the view is hosted; body reads
    // them again each time it is built. The pointed-to values must outlive the hosted view.
    ui::Published<std::string>* text;
    ui::Published<bool>* enabled;
    ui::Published<bool>* dark;
    ui::View body() const {
        return OnboardingTrialEditor{text->binding(), enabled->get(), dark->get()}.body();
    }
};

class OnboardingTrialEditorTest : public testing::UiTestOn<testing::AppTest> {
protected:
    // The three values stand before host because its initialiser takes their addresses, and
    // members are built in this order and destroyed in reverse.
    ui::Published<std::string> text{std::string("Привет")};
    ui::Published<bool> enabled{true};
    ui::Published<bool> dark{false};
    std::shared_ptr<ui::HostingWindow> host =
        show(PracticeField{&text, &enabled, &dark}, {{100, 100}, {390, 114}});

    // Looks the control up by its identifier on each call, so no test keeps a reference across an
    // update. The cast is unchecked and relies on that identifier naming a text field.
    ui::TextFieldControl& field() {
        return *static_cast<ui::TextFieldControl*>(
            ui::hostedControl(node(*host, OnboardingTrialEditor::identifier)));
    }
};

TEST_F(OnboardingTrialEditorTest, TheFieldShowsThePracticeTextAndWritesThePersonsEditsBack) {
    EXPECT_EQ(field().text(), "Привет");
    EXPECT_TRUE(field().isMultiline());
    EXPECT_EQ(field().accessibilityLabel, "Поле пробной диктовки");
    EXPECT_EQ(field().font.size, OnboardingTrialEditor::fontSize);
    EXPECT_EQ(field().intrinsicSize(), (ui::Size{390, 114}));
    // The click comes first so that the field has the focus when the typing arrives.
    click(*host, OnboardingTrialEditor::identifier);
    typeText("!");
    EXPECT_EQ(text.get(), field().text());
    EXPECT_NE(text.get(), "Привет");
}

TEST_F(OnboardingTrialEditorTest, OnlyANewTextIsAssignedAndScrolledToItsEnd) {
    // The caret is put at the start as a marker: assigning the text again would send it to the
    // end, so finding it at 0 after the switch changes shows that nothing was assigned.
    field().select({0, 0});
    enabled.set(false);
    clock.runUntilIdle();
    EXPECT_FALSE(field().isEditable());
    EXPECT_TRUE(field().isSelectable());
    EXPECT_EQ(field().editing().selection().location, 0) << "an equal text is left alone";

    // Twelve added lines make thirteen in all, more than the field's height of 114 can show, so
    // the end is reached only by scrolling.
    std::string longer = "Привет";
    for (int line = 0; line < 12; ++line) {
        longer += "\nещё одна строка";
    }
    text.set(longer);
    clock.runUntilIdle();
    (void)host->render(); // as the window shows it
    EXPECT_EQ(field().text(), longer);
    EXPECT_EQ(field().editing().selection().location, field().editing().length());
    EXPECT_GT(field().scrollOffset(), 0) << "its end is in sight";
}

TEST_F(OnboardingTrialEditorTest, TheTextTakesTheSchemesColour) {
    EXPECT_EQ(field().textColor, OnboardingTrialTextView::textColor(false));
    EXPECT_EQ(OnboardingTrialTextView::textColor(false), ui::Color::rgb(0.08, 0.17, 0.21));
    dark.set(true);
    clock.runUntilIdle();
    EXPECT_EQ(field().textColor, ui::Color::gray(1, 0.91));
}

} // namespace
} // namespace marlet
