#include "accessibility/AXText.hpp"
#include "accessibility/ComposeStage.hpp"
#include "accessibility/TextWriteTrace.hpp"
#include "platform/foundation/Defaults.hpp"
#include "tests/support/AppTest.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

using platform::AXError;
using platform::AXRange;
using platform::AXResult;
using platform::AXValue;
using platform::TextField;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A field that shows an accessibility write only from a later read on: the first `staleReads` value
// reads after a write still answer the text from before it.
class LaggingField : public TextField {
public:
    LaggingField(std::string value, int staleReads)
        : TextField(Options{.value = std::move(value)}), staleReads_(staleReads) {}

    AXResult<AXValue> read(std::string_view name) override {
        if (name == "AXValue" && stale_ > 0) {
            --stale_;
            return AXValue(before_);
        }
        return TextField::read(name);
    }
    AXError write(std::string_view name, const AXValue& value) override {
        if (name == "AXValue" || name == "AXSelectedText") {
            before_ = this->value();
            stale_ = staleReads_;
        }
        return TextField::write(name, value);
    }

private:
    int staleReads_;
    int stale_ = 0;
    std::string before_;
};

class AXTextWritesTest : public testing::AppTest {
protected:
    static std::shared_ptr<TextField> field(std::string value) {
        return TextField::make(TextField::Options{.value = std::move(value)});
    }

    AXText::Element element(const Editor& editor) { return editor.field->element(); }

    static void onlyValueSettable(TextField& f) { f.setSettable("AXSelectedText", false); }
    // A text of `units` UTF-16 units and twice as many UTF-8 bytes.
    static std::string cyrillic(std::size_t units) {
        std::string text;
        for (std::size_t i = 0; i < units; ++i) {
            text += "я";
        }
        return text;
    }
};

TEST_F(AXTextWritesTest, TheSelectionRouteReplacesTheRangeAndConfirmsIt) {
    auto editor = launchEditor("com.example.Notes", "Notes", field("hello wrld"));
    auto writes = TextWriteTrace::writeCount();
    EXPECT_TRUE(AXText::replaceRange(element(editor), 6, 4, "world", false, TextWriteOrigin::polish));
    EXPECT_EQ(editor.field->value(), "hello world");
    EXPECT_EQ(TextWriteTrace::writeCount(), writes + 1);
    EXPECT_THAT(logLinesStarting("ax/write:"), IsEmpty());
}

TEST_F(AXTextWritesTest, AFieldThatShowsTheTextOnTheThirdReadIsConfirmedAfterTwoPauses) {
    auto lagging = std::make_shared<LaggingField>("abc", 2);
    auto editor = launchEditor("com.example.Notes", "Notes", lagging);
    double before = clock.uptime();
    EXPECT_TRUE(AXText::replaceRange(element(editor), 3, 0, "d"));
    EXPECT_NEAR(clock.uptime() - before, 0.030, 1e-9);
    EXPECT_EQ(lagging->value(), "abcd");
}

TEST_F(AXTextWritesTest, AFieldThatNeverShowsTheTextRestoresTheSelectionAndCountsAMiss) {
    auto lagging = std::make_shared<LaggingField>("one two", 10);
    auto editor = launchEditor("com.example.Notes", "Notes", lagging);
    modify(editor, [](TextField& f) {
        f.select(AXRange{1, 2});
        onlyValueSettable(f);
        f.setSettable("AXValue", false);
        f.setSettable("AXSelectedText", true);
    });
    EXPECT_FALSE(AXText::replaceRange(element(editor), 4, 3, "three"));
    EXPECT_EQ(lagging->selection(), (AXRange{1, 2}));
    EXPECT_THAT(logLinesStarting("ax/write:"),
                ElementsAre("ax/write: Notes — write not confirmed by re-read (miss 1 of 2)"));
}

TEST_F(AXTextWritesTest, TheWholeValueRouteTakesValuesUpTo5000Units) {
    struct Case {
        std::size_t length;
        bool allowWholeValue;
        bool written;
    };
    for (const Case& c : {Case{5000, true, true}, Case{5001, true, false}, Case{100, false, false}}) {
        SCOPED_TRACE(c.length);
        auto editor =
            launchEditor("com.example.Wide" + std::to_string(c.length) + (c.allowWholeValue ? "a" : "b"),
                         "Wide", field(cyrillic(c.length)));
        modify(editor, onlyValueSettable);
        auto writes = TextWriteTrace::writeCount();
        EXPECT_EQ(AXText::replaceRange(element(editor), 10, 2, "yyy", c.allowWholeValue), c.written);
        if (c.written) {
            EXPECT_EQ(editor.field->value(), cyrillic(10) + "yyy" + cyrillic(c.length - 12));
            EXPECT_EQ(editor.field->selection(), (AXRange{13, 0}));
            EXPECT_EQ(TextWriteTrace::writeCount(), writes + 1);
            EXPECT_EQ(logLinesStarting("ax/write:").back(),
                      "ax/write: field rejected the selection replace, wrote the whole value");
        } else {
            EXPECT_EQ(TextWriteTrace::writeCount(), writes);
            EXPECT_EQ(logLinesStarting("ax/write:").back(),
                      "ax/write: Wide — field accepts neither a selection replace nor a value (miss 1 of 2)");
        }
    }
}

TEST_F(AXTextWritesTest, AnUnconfirmedSelectionWriteFallsBackToTheWholeValue) {
    // The selected-text write answers success but leaves the field unchanged; the value write lands.
    class SelectionIgnoringField : public TextField {
    public:
        SelectionIgnoringField() : TextField(Options{.value = "cat"}) {}
        AXError write(std::string_view name, const AXValue& value) override {
            return name == "AXSelectedText" ? AXError::success : TextField::write(name, value);
        }
    };
    auto ignoring = std::make_shared<SelectionIgnoringField>();
    auto editor = launchEditor("com.example.Notes", "Notes", ignoring);
    auto writes = TextWriteTrace::writeCount();
    EXPECT_TRUE(AXText::replaceRange(element(editor), 0, 1, "b"));
    EXPECT_EQ(ignoring->value(), "bat");
    EXPECT_EQ(TextWriteTrace::writeCount(), writes + 2);
}

TEST_F(AXTextWritesTest, RangesOutsideTheValueAndSecureFieldsAreRefusedWithoutAMiss) {
    auto editor = launchEditor("com.example.Notes", "Notes", field("abc"));
    EXPECT_FALSE(AXText::replaceRange(element(editor), 2, 2, "x"));
    EXPECT_FALSE(AXText::replaceRange(element(editor), -1, 1, "x"));
    modify(editor, [](TextField& f) { f.setSecure(true); });
    EXPECT_FALSE(AXText::replaceRange(element(editor), 0, 1, "x"));
    EXPECT_THAT(logLinesStarting("ax/write:"), IsEmpty());
}

TEST_F(AXTextWritesTest, TwoMissesInARowRefuseTheAppAndRememberItsBundle) {
    auto editor = launchEditor("com.example.Stubborn", "Stubborn", field("abc"));
    modify(editor, [](TextField& f) {
        for (const char* name : {"AXValue", "AXSelectedText"}) {
            f.setSettable(name, false);
        }
    });
    EXPECT_FALSE(AXText::replaceRange(element(editor), 0, 0, "x"));
    EXPECT_FALSE(AXText::isAXWriteRefused(editor.pid()));
    EXPECT_FALSE(AXText::replaceRange(element(editor), 0, 0, "x"));
    EXPECT_TRUE(AXText::isAXWriteRefused(editor.pid()));
    EXPECT_FALSE(AXText::replaceRange(element(editor), 0, 0, "x"));
    EXPECT_THAT(
        logLinesStarting("ax/write:"),
        ElementsAre(
            "ax/write: Stubborn — field accepts neither a selection replace nor a value (miss 1 of 2)",
            "ax/write: Stubborn — field accepts neither a selection replace nor a value twice in a "
            "row; no longer trying to write via AX (clipboard remains); remembered the app — "
            "synthetic keys straight away next time"));
    EXPECT_EQ(platform::Defaults::standard().stringArray(AXText::refusedAppsKey),
              (std::vector<std::string>{"com.example.Stubborn"}));
}

TEST_F(AXTextWritesTest, AConfirmedWriteBetweenMissesStartsTheCountAgain) {
    auto editor = launchEditor("com.example.Notes", "Notes", field("abc"));
    AXText::recordWriteMiss(editor.pid(), "write not confirmed by re-read");
    EXPECT_TRUE(AXText::replaceRange(element(editor), 0, 0, "x"));
    AXText::recordWriteMiss(editor.pid(), "write not confirmed by re-read");
    EXPECT_FALSE(AXText::isAXWriteRefused(editor.pid()));
    EXPECT_THAT(logLinesStarting("ax/write:"),
                ElementsAre("ax/write: Notes — write not confirmed by re-read (miss 1 of 2)",
                            "ax/write: Notes — write not confirmed by re-read (miss 1 of 2)"));
}

TEST_F(AXTextWritesTest, ASuccessInAnAppListedAsRefusedIsLoggedSoItsEntryCanBeCleared) {
    auto editor = launchEditor("com.example.Mended", "Mended", field("abc"));
    EXPECT_FALSE(AXText::isAXWriteRefused(editor.pid())); // the list is read now, before the entry arrives
    (void)platform::Defaults::standard().set(
        AXText::refusedAppsKey, platform::Defaults::Array{platform::Defaults::Value("com.example.Mended")});
    EXPECT_TRUE(AXText::replaceRange(element(editor), 3, 0, "d"));
    EXPECT_THAT(logLinesStarting("ax/write:"),
                ElementsAre("ax/write: Mended took an accessibility write although com.example.Mended "
                            "is listed in polishAXWriteRefusedApps; its entry can be cleared"));
}

TEST_F(AXTextWritesTest, TheComposeStageTakesTheWriteWhenItAnswers) {
    auto stage = std::make_shared<ComposeStage>("com.apple.keylayout.US");
    stage->virtualField = true;
    stage->insertText("hi there", "human");
    ComposeStage::setCurrent(stage);
    ComposeStage::setActive(true);
    auto editor = launchEditor("com.example.Notes", "Notes", field("untouched"));
    EXPECT_FALSE(AXText::replaceRange(element(editor), 0, 2, "hello", true, TextWriteOrigin::layout));
    stage->forceAXDelivery = true;
    EXPECT_TRUE(AXText::replaceRange(element(editor), 0, 2, "hello", true, TextWriteOrigin::layout));
    EXPECT_EQ(stage->text(), "hello there");
    EXPECT_EQ(stage->writes().back(), (ComposeStage::Write{"layout", 2, "hello"}));
    EXPECT_EQ(editor.field->value(), "untouched");
}

// A refusal is stored in the settings, so the next run of the app refuses the application at once.
TEST(AXTextRefusalAcrossRuns, TheStoredRefusalHoldsAfterARelaunch) {
    testing::TempHome home;
    auto run = [&home](const std::function<void(platform::Desktop&, int pid)>& body) {
        platform::Platform platform{std::make_shared<platform::ManualClock>()};
        platform::Environment::current().set("TMPDIR", home.path().string());
        auto& desktop = platform.shared<platform::Desktop>();
        platform::StandInApp::Profile profile;
        profile.bundleIdentifier = "com.example.Stubborn";
        profile.localizedName = "Stubborn";
        auto app = desktop.workspace().launch(profile);
        app->addWindow("Doc", platform::Rect{{0, 0}, {400, 300}});
        auto f = app->addField(TextField::Options{.value = "abc"});
        app->modify([&] {
            f->setSettable("AXSelectedText", false);
            f->setSettable("AXValue", false);
        });
        app->focus(f);
        body(desktop, app->pid());
    };
    run([](platform::Desktop& desktop, int pid) {
        auto field = desktop.workspace().app(pid)->focusedField()->element();
        AXText::replaceRange(field, 0, 0, "x");
        AXText::replaceRange(field, 0, 0, "x");
        EXPECT_TRUE(AXText::isAXWriteRefused(pid));
    });
    run([](platform::Desktop&, int pid) { EXPECT_TRUE(AXText::isAXWriteRefused(pid)); });
}

} // namespace
} // namespace marlet
