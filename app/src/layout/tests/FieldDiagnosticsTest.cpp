/*
 * Checks two diagnostic probes that describe the focused text field in the log, one before an
 * erase and one for an excluded field. They work when the environment variable is "1" and no
 * harness is attached, and their reading is queued, so a test must run the clock until idle before
 * it looks at the log. Two tests also go through the shared switcher's eraseBackward, which starts
 * the first probe itself.
 */
#include "layout/LayoutFieldDiagnostics.hpp"
#include "layout/LayoutFrontmostApp.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "layout/tests/LayoutTest.hpp"
#include "platform/desktop/Accessibility.hpp"
#include "platform/desktop/TextField.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace marlet {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class FieldDiagnosticsTest : public testing::LayoutTest {
protected:
    void probesOn() { setEnvironment("MARLET_LAYOUT_FIELD_PROBE", "1"); }
    // The queue is emptied after the launch so that the app and its field are settled before a
    // test counts questions or starts a probe.
    Editor editor() {
        Editor editor =
            launchEditor("com.example.Notes", "Notes", platform::TextField::make({.value = "abc"}));
        clock.runUntilIdle();
        return editor;
    }

    LayoutFrontmostApp frontmost;
    bool harnessAttached = false;
    // The callback reads the flag when it is called, so a test can attach the harness after the
    // diagnostics have been built.
    LayoutFieldDiagnostics diagnostics{frontmost, [this] { return harnessAttached; }};
};

TEST_F(FieldDiagnosticsTest, OffUnlessSwitchedOnTheProbesAskNothing) {
    // The empty value stands for a variable that was not set. It has to come first, since the loop
    // never unsets what a later pass has set.
    for (const char* value : {"", "0", "true"}) {
        SCOPED_TRACE(value);
        editor();
        if (*value != '\0') {
            setEnvironment("MARLET_LAYOUT_FIELD_PROBE", value);
        }
        // Counted after the editor is up, so that questions asked during its launch are not put
        // down to the probes.
        const int asked = desktop.accessibility().questionsAsked();
        diagnostics.probeFieldBeforeErase(6);
        diagnostics.probeExcludedFieldCapability();
        // Without this a probe wrongly queued would not have run yet, and the checks below would
        // pass.
        clock.runUntilIdle();
        EXPECT_EQ(desktop.accessibility().questionsAsked(), asked);
        EXPECT_THAT(logLinesStarting("layout/field"), IsEmpty());
    }
}

TEST_F(FieldDiagnosticsTest, BeforeErasingTheFieldIsDescribedFromItsOwnQueue) {
    probesOn();
    Editor notes = editor();
    diagnostics.probeFieldBeforeErase(2);
    // The first probe must finish while Notes is in front; otherwise it could describe the
    // application launched next. That one has no text field, which gives the "NO focused AX
    // element" line.
    clock.runUntilIdle();
    launch("com.example.Blank", "Blank");
    clock.runUntilIdle();
    diagnostics.probeFieldBeforeErase(6);
    clock.runUntilIdle();
    EXPECT_THAT(
        logLinesStarting("layout/field:"),
        ElementsAre("layout/field: about to erase 2 | role AXTextField | selection 3+0 | value 3 chars | "
                    "write: value yes, selected text yes, range yes | app: by NSWorkspace «Notes», by "
                    "focus «Notes»",
                    "layout/field: about to erase 6 — NO focused AX element (NSWorkspace calls the "
                    "frontmost «Blank»)"));
    // Every Backspace run starts one; the Backspaces do not wait for it.
    desktop.workspace().activate(notes.pid());
    clock.runUntilIdle();
    LayoutSwitcher::shared().writes().eraseBackward(2, TextWriteOrigin::polish);
    clock.runUntilIdle();
    EXPECT_EQ(notes.field->value(), "a");
    // One line comes from the direct call at the start, the other from this run of two Backspaces.
    EXPECT_EQ(logLinesStarting("layout/field: about to erase 2 |").size(), 2u);
}

TEST_F(FieldDiagnosticsTest, AnExcludedFieldIsDescribedAtMostEveryTwoSeconds) {
    probesOn();
    editor();
    // The calls fall at 0, 1, 1.9 and 2.1 s. The first writes a line, the next two lie within two
    // seconds of it, and the last is past them, which makes two lines.
    for (double wait : {0.0, 1.0, 0.9, 0.2}) {
        clock.advance(wait);
        diagnostics.probeExcludedFieldCapability();
    }
    clock.runUntilIdle();
    const std::string line = "layout/field-exception: role AXTextField | value 3 chars | write: value yes, "
                             "selected text yes, range "
                             "yes | app by focus «Notes»";
    EXPECT_THAT(logLinesStarting("layout/field-exception:"), ElementsAre(line, line));
}

TEST_F(FieldDiagnosticsTest, AHarnessSinkSilencesBothProbes) {
    probesOn();
    editor();
    harnessAttached = true;
    diagnostics.probeFieldBeforeErase(6);
    diagnostics.probeExcludedFieldCapability();
    LayoutSwitcher& switcher = LayoutSwitcher::shared();
    // The flag above silences this fixture's own diagnostics. The shared switcher has diagnostics
    // of its own, and there an attached correction sink has the same effect.
    switcher.correctionSink = [](const LayoutSwitcher::CorrectionEvent&) {};
    switcher.writes().eraseBackward(1, TextWriteOrigin::polish);
    clock.runUntilIdle();
    EXPECT_THAT(logLinesStarting("layout/field"), IsEmpty());
}

} // namespace
} // namespace marlet
