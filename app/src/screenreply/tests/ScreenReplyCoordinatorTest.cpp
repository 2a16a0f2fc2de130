#include "screenreply/ScreenReplyCoordinator.hpp"

#include "ai/AIErrors.hpp"
#include "ai/CloudConsent.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "screenreply/ScreenReplyActivity.hpp"
#include "screenreply/ScreenReplyLiveDraft.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/CodexStandIn.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace marlet {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using Coordinator = ScreenReplyCoordinator;

// The field a coordinator's draft writes into, answering on the main queue.
class CoordinatorDraftField : public ScreenReplyDraftTransport {
public:
    bool current = true;
    bool armAnswer = true;
    bool valid = true;
    std::string field;
    std::vector<std::string> pastes;

    bool isCurrent() const override { return valid && current; }
    void arm(Answer completion) override { later(std::move(completion), armAnswer && isCurrent()); }
    void prove(const std::string& text, Answer completion) override {
        later(std::move(completion), isCurrent() && field == text);
    }
    void paste(const std::string& text, Answer completion) override {
        if (isCurrent()) {
            pastes.push_back(text);
            field += text;
        }
        later(std::move(completion), isCurrent());
    }
    void invalidate() override { valid = false; }

private:
    static void later(Answer completion, bool answer) {
        platform::DispatchQueue::main().async(
            [completion = std::move(completion), answer] { completion(answer); });
    }
};

struct Request {
    ScreenContext context;
    std::string intent;
    ScreenCommandRoute route = ScreenCommandRoute::currentCloud;
    bool actionTurn = false;
    Coordinator::Services::OnRead onRead;
    std::function<void(const std::string&)> onText;
    Coordinator::RequestCompletion completion;
    int cancels = 0;
};

struct Shown {
    QuickReplyResult reply;
    std::string caption;
    std::size_t hidden = 0;
    bool retainedDraft = false;
    bool preservesFocus = false;
};

struct Failure {
    std::string message;
    bool draftInterrupted = false;
    bool showsSettings = false;
};

class ScreenReplyCoordinatorTest : public testing::AppTest {
protected:
    ScreenReplyCoordinatorTest() {
        platform::Environment::current().set("SUPABASE_URL", "https://gateway.test");
        platform::Environment::current().set("SUPABASE_PUBLISHABLE_KEY", "marlet_pub_key_0123456789");
        (void)platform::Defaults::standard().set(consentKey(CloudRecipient::marletCloud), true);
        mail = launchEditor("com.apple.mail", "Mail");
        target = ReplyTarget{mail.pid(), "com.apple.mail", "Mail"};
        snapshot = FocusedFieldSnapshot{mail.pid(), true, false};
    }

    Coordinator::Services services() {
        auto s = Coordinator::Services::live();
        s.resolveContext = [this](const ReplyTarget& t, bool, ScreenCommandRoute route,
                                  std::string_view intent, ScreenContextResolver::Completion completion) {
            resolved.push_back({t, route, std::string(intent)});
            pendingContext = std::move(completion);
        };
        auto request = [this](const ScreenContext& context, const std::string& intent,
                              ScreenCommandRoute route, bool actionTurn, Coordinator::Services::OnRead onRead,
                              std::function<void(const std::string&)> onText,
                              Coordinator::RequestCompletion completion) -> Coordinator::CancelRequest {
            requests.push_back(
                std::make_shared<Request>(Request{context, intent, route, actionTurn, std::move(onRead),
                                                  std::move(onText), std::move(completion), 0}));
            return [r = requests.back()] { ++r->cancels; };
        };
        s.performReply = [request](const ScreenContext& context, const std::string& intent,
                                   const ReplyProfile&, ReplyTaskKind, ScreenCommandRoute route,
                                   Coordinator::Services::OnRead onRead,
                                   std::function<void(const std::string&)> onText,
                                   Coordinator::RequestCompletion completion) {
            return request(context, intent, route, false, std::move(onRead), std::move(onText),
                           std::move(completion));
        };
        s.runActionTurn = [request](const ScreenContext& context, const std::string& intent,
                                    const ReplyProfile&, ReplyTaskKind, Coordinator::Services::OnRead onRead,
                                    Coordinator::RequestCompletion completion) {
            return request(context, intent, ScreenCommandRoute::personalCodex, true, std::move(onRead),
                           nullptr, std::move(completion));
        };
        s.presentFailure = [this](const InterfaceText& message, bool interrupted, bool settings) {
            failures.push_back({message.resolved(), interrupted, settings});
        };
        s.presentScreenReply = [this](const QuickReplyResult& reply, int, const std::string& caption,
                                      std::size_t hidden, bool retained, bool preserves) {
            shown.push_back({reply, caption, hidden, retained, preserves});
        };
        s.showStreaming = [this](const std::string& text, const std::string&, std::function<void()> cancel) {
            streamed.push_back(text);
            streamingCancel = std::move(cancel);
        };
        s.closeResultWindow = [this] { ++windowCloses; };
        // As the status indicators do: the card comes up preparing.
        s.showRecognizingReset = [this] {
            ++cardsUp;
            ScreenReplyActivity::shared().begin(ScreenReplyActivityPhase::preparing,
                                                ScreenReplyActivity::Owner::screenReply());
        };
        s.showSucceeded = [this] { ++successes; };
        s.flashBarWarning = [this] { ++flashes; };
        s.pasteReply = [this](const std::string& text) { pasted.push_back(text); };
        s.startDraft = [this](int pid) {
            frontAtDraft = desktop.workspace().frontmostPid();
            EXPECT_EQ(pid, mail.pid());
            if (!makesDrafts) {
                return std::shared_ptr<ScreenReplyLiveDraft>();
            }
            fields.push_back(std::make_shared<CoordinatorDraftField>());
            fields.back()->armAnswer = fieldsArm;
            drafts.push_back(ScreenReplyLiveDraft::make(fields.back(), [](std::function<void()> work) {
                platform::DispatchQueue::main().async(std::move(work));
            }));
            return drafts.back();
        };
        s.probeField = [this](int) { return snapshot; };
        s.askConsent = [this](CloudRecipient recipient) {
            asked.push_back(recipient);
            return answer;
        };
        return s;
    }

    ScreenContext windowContext(std::string text = "Привет! Встречаемся завтра в десять?") {
        return ScreenContext{std::move(text),
                             ScreenContextSource::axSelection,
                             "Mail",
                             "com.apple.mail",
                             QuickActionAppCategory::mail,
                             mail.pid(),
                             false,
                             0};
    }
    void collect(ScreenContext context) {
        ASSERT_TRUE(pendingContext);
        auto completion = std::exchange(pendingContext, nullptr);
        completion(std::move(context));
        clock.runUntilIdle();
    }
    static QuickReplyResult answer_(std::string reply, bool needsConfirmation = false,
                                    std::string warning = "") {
        return QuickReplyResult{"Ответ", std::move(reply), "ru", needsConfirmation, std::move(warning), {}};
    }
    void stream(const std::string& text) {
        requests.back()->onText(text);
        clock.runUntilIdle();
    }
    void finish(Coordinator::RequestOutcome outcome) {
        requests.back()->completion(std::move(outcome));
        clock.runUntilIdle();
    }

    struct Resolved {
        ReplyTarget target;
        ScreenCommandRoute route;
        std::string intent;
    };

    Editor mail;
    ReplyTarget target;
    FocusedFieldSnapshot snapshot;
    CloudConsentAnswer answer = CloudConsentAnswer::allow;
    std::vector<CloudRecipient> asked;
    std::vector<Resolved> resolved;
    ScreenContextResolver::Completion pendingContext;
    std::vector<std::shared_ptr<Request>> requests;
    std::vector<Failure> failures;
    std::vector<Shown> shown;
    std::vector<std::string> streamed;
    std::function<void()> streamingCancel;
    std::vector<std::string> pasted;
    std::vector<std::shared_ptr<CoordinatorDraftField>> fields;
    std::vector<std::shared_ptr<ScreenReplyLiveDraft>> drafts;
    std::optional<int> frontAtDraft;
    bool fieldsArm = true;
    bool makesDrafts = true;
    int windowCloses = 0, cardsUp = 0, successes = 0, flashes = 0;
    Coordinator coordinator{services()};
};

TEST_F(ScreenReplyCoordinatorTest, RefusalsBeforeTheStartChangeNothingAndReadNoScreen) {
    auto quitApp = launch("com.example.gone", "Gone");
    const ReplyTarget gone{quitApp->pid(), "com.example.gone", "Gone"};
    desktop.workspace().terminate(quitApp->pid());
    struct Case {
        std::string name;
        std::function<void()> setUp;
        std::string intent;
        std::optional<ReplyTarget> target;
        std::optional<std::string> message; // none: nothing at all is shown
        bool settings;
        std::optional<std::string> logLine;
    };
    const Case cases[] = {
        {"blank intent", [] {}, " \n\t ", target, std::nullopt, false, std::nullopt},
        {"no target", [] {}, "ответь", std::nullopt,
         "Не поняла, в каком приложении работать. Вернитесь в нужное окно и повторите.", false, std::nullopt},
        {"target quit", [] {}, "ответь", gone, "Gone закрыто — вставлять некуда.", false,
         "Screen reply: app Gone quit during recognition"},
        {"everything local",
         [] { (void)platform::Defaults::standard().set(CloudConsent::everythingLocalKey, false); }, "ответь",
         target, CloudConsentError{CloudConsentError::Kind::localOnly}.text().resolved(), true,
         "Screen reply: command not run - everything-local is on, nothing sent"},
        {"route not ready",
         [] {
             (void)platform::Defaults::standard().remove(CloudConsent::everythingLocalKey);
             platform::Environment::current().set("SUPABASE_URL", std::nullopt);
         },
         "ответь", target, AIProviderError::backendNotConfigured().text().resolved(), true, std::nullopt},
    };
    // A card already up (an earlier run's) is not the refusal's to end.
    auto& card = ScreenReplyActivity::shared();
    card.begin(ScreenReplyActivityPhase::waiting, ScreenReplyActivity::Owner::screenReply());
    for (const auto& c : cases) {
        c.setUp();
        const auto linesBefore = logLines().size();
        const auto failuresBefore = failures.size();
        coordinator.run(ReplyTaskKind::reply, c.intent, c.target);
        EXPECT_FALSE(coordinator.isGenerating()) << c.name;
        EXPECT_TRUE(resolved.empty()) << c.name;
        EXPECT_TRUE(asked.empty()) << c.name << ": no consent is asked";
        EXPECT_EQ(cardsUp, 0) << c.name;
        if (!c.message) {
            EXPECT_EQ(failures.size(), failuresBefore) << c.name;
            EXPECT_EQ(logLines().size(), linesBefore) << c.name << ": no log line";
            continue;
        }
        ASSERT_EQ(failures.size(), failuresBefore + 1) << c.name;
        EXPECT_EQ(failures.back().message, *c.message) << c.name;
        EXPECT_EQ(failures.back().showsSettings, c.settings) << c.name;
        EXPECT_FALSE(failures.back().draftInterrupted) << c.name;
        EXPECT_TRUE(card.hasOwner()) << c.name;
        EXPECT_EQ(flashes, int(failures.size())) << c.name << ": the status item flashes";
        if (c.logLine) {
            EXPECT_THAT(logLines(), Contains(*c.logLine)) << c.name;
        }
    }
}

TEST_F(ScreenReplyCoordinatorTest, ARefusedConsentShowsItsMessageAndAnAcceptedOneReactivatesTheTarget) {
    (void)platform::Defaults::standard().remove(consentKey(CloudRecipient::marletCloud));
    answer = CloudConsentAnswer::deny;
    auto& card = ScreenReplyActivity::shared();
    card.begin(ScreenReplyActivityPhase::waiting, ScreenReplyActivity::Owner::screenReply());
    coordinator.run(ReplyTaskKind::reply, "ответь", target);
    ASSERT_EQ(asked.size(), 1u);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_FALSE(failures[0].showsSettings);
    EXPECT_TRUE(resolved.empty());
    EXPECT_TRUE(card.hasOwner());

    answer = CloudConsentAnswer::allow;
    auto other = launch("com.example.other", "Other"); // the dialog took the focus
    coordinator.run(ReplyTaskKind::reply, "ответь", target);
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(frontAtDraft, mail.pid()) << "the target is in front again before the draft arms";
    EXPECT_TRUE(coordinator.isGenerating());
    EXPECT_EQ(cardsUp, 1);
}

TEST_F(ScreenReplyCoordinatorTest, TheVendorChosenInTheDialogInPlaceOfChatGPTGetsACloudRequest) {
    marlet::testing::CodexStandIn codex(home());
    ScreenCommandRouteStore::setPersonalCodex(true);
    answer = CloudConsentAnswer::useMarlet;
    coordinator.run(ReplyTaskKind::reply, "ответь", target);
    ASSERT_EQ(asked, (std::vector{CloudRecipient::openAIChatGPT}));
    ASSERT_EQ(resolved.size(), 1u);
    EXPECT_EQ(resolved[0].route, ScreenCommandRoute::currentCloud) << "capped like a cloud context";
    collect(windowContext());
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]->route, ScreenCommandRoute::currentCloud);
}

TEST_F(ScreenReplyCoordinatorTest, ALongIntentIsCutTo3000Characters) {
    std::string intent;
    for (int i = 0; i < 3500; ++i) {
        intent += "ё";
    }
    coordinator.run(ReplyTaskKind::compose, "  " + intent + "\n", target);
    ASSERT_EQ(resolved.size(), 1u);
    EXPECT_EQ(resolved[0].intent, intent.substr(0, 3000 * std::string("ё").size()));
    EXPECT_THAT(logLines(),
                Contains("Screen reply: intent [3000 chars], compose, collecting context in Mail"));
}

TEST_F(ScreenReplyCoordinatorTest, AStreamedReplyLandsPieceByPieceAndEndsVerified) {
    coordinator.run(ReplyTaskKind::reply, "ответь на это письмо: да", target);
    ASSERT_EQ(drafts.size(), 1u);
    collect(windowContext());
    EXPECT_EQ(ScreenReplyActivity::shared().state().phase.get(), ScreenReplyActivityPhase::waiting);
    stream("Да, встречаемся ");
    EXPECT_EQ(ScreenReplyActivity::shared().state().phase.get(), ScreenReplyActivityPhase::writing);
    stream("Да, встречаемся завтра в десять. ");
    finish(answer_("Да, встречаемся завтра в десять. До встречи!"));
    EXPECT_EQ(fields[0]->field, "Да, встречаемся завтра в десять. До встречи!");
    EXPECT_GE(fields[0]->pastes.size(), 2u);
    EXPECT_THAT(logLines(), Contains("Screen reply draft: complete, verified UTF16=44"));
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(pasted.empty());
    EXPECT_TRUE(streamed.empty()) << "a text field has the focus: no streaming preview";
    EXPECT_FALSE(coordinator.isGenerating());
    EXPECT_FALSE(ScreenReplyActivity::shared().hasOwner());
    EXPECT_EQ(successes, 1);
}

TEST_F(ScreenReplyCoordinatorTest, WithoutAFocusedFieldTheReplyStreamsIntoTheWindowWhileTheSourceIsInFront) {
    snapshot = FocusedFieldSnapshot{mail.pid(), false, false};
    coordinator.run(ReplyTaskKind::reply, "ответь", target);
    collect(windowContext());
    EXPECT_THAT(logLines(), Contains("Screen reply preview: source-front=true editable=false secure=false"));
    stream("Да");
    auto other = launch("com.example.other", "Other");
    stream("Да, конечно");
    desktop.workspace().activate(mail.pid());
    stream("Да, конечно, до встречи");
    EXPECT_EQ(streamed, (std::vector<std::string>{"Да", "Да, конечно, до встречи"}));
    EXPECT_EQ(logLinesStarting("Screen reply: first visible text in ").size(), 1u);
    ASSERT_TRUE(streamingCancel);
    streamingCancel();
    EXPECT_FALSE(coordinator.isGenerating());
    EXPECT_EQ(requests[0]->cancels, 1);
}

TEST_F(ScreenReplyCoordinatorTest, WithoutADraftTheDecisionPastesWholeOrPreviews) {
    struct Case {
        std::string name;
        bool autoInsert;
        QuickReplyResult reply;
        std::optional<std::string> pasted;
        std::string logLine;
    };
    const Case cases[] = {
        {"field ready", true, answer_("  Да, до встречи.\n"), "Да, до встречи.",
         "Screen reply: pasting straight into the field — [15 chars, 3 words]"},
        {"model flag", true, answer_("Да, в 10.", true), std::nullopt,
         "Screen reply: preview — reply has a warning — read before paste"},
        {"blank", true, answer_(" \n "), std::nullopt,
         "Screen reply: preview — model returned an empty reply — not going to the field"},
        {"setting off", false, answer_("Да."), std::nullopt, "Screen reply: preview — setting is off"},
    };
    makesDrafts = false;
    for (const auto& c : cases) {
        (void)platform::Defaults::standard().set(ScreenReplyAutoInsertPolicy::key, c.autoInsert);
        const auto shownBefore = shown.size();
        const auto pastedBefore = pasted.size();
        coordinator.run(ReplyTaskKind::reply, "ответь", target);
        collect(windowContext());
        finish(c.reply);
        EXPECT_THAT(logLines(), Contains(c.logLine)) << c.name;
        if (c.pasted) {
            ASSERT_EQ(pasted.size(), pastedBefore + 1) << c.name;
            EXPECT_EQ(pasted.back(), *c.pasted) << c.name;
            EXPECT_EQ(shown.size(), shownBefore) << c.name;
        } else {
            EXPECT_EQ(pasted.size(), pastedBefore) << c.name;
            ASSERT_EQ(shown.size(), shownBefore + 1) << c.name;
            EXPECT_FALSE(shown.back().retainedDraft) << c.name;
        }
        EXPECT_FALSE(coordinator.isGenerating()) << c.name;
    }
}

TEST_F(ScreenReplyCoordinatorTest, ADraftThatFindsNoEmptyFieldLeavesTheReplyToTheDecision) {
    fieldsArm = false;
    coordinator.run(ReplyTaskKind::reply, "ответь", target);
    collect(windowContext());
    finish(answer_("Да, до встречи."));
    EXPECT_EQ(pasted, (std::vector<std::string>{"Да, до встречи."}));
    EXPECT_TRUE(fields[0]->pastes.empty());
    EXPECT_TRUE(shown.empty());
}

TEST_F(ScreenReplyCoordinatorTest, NoContextStopsTheDraftAndShowsWhy) {
    coordinator.run(ReplyTaskKind::reply, "ответь", target);
    ASSERT_EQ(drafts.size(), 1u);
    const ScreenContextError error{ScreenContextError::Kind::blockedApp, "Mail"};
    auto completion = std::exchange(pendingContext, nullptr);
    completion(std::unexpected(error));
    clock.runUntilIdle();
    EXPECT_FALSE(coordinator.isGenerating());
    EXPECT_FALSE(fields[0]->valid) << "the draft is stopped";
    EXPECT_FALSE(ScreenReplyActivity::shared().hasOwner());
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].message, error.errorDescription());
    EXPECT_FALSE(failures[0].showsSettings);
    EXPECT_THAT(logLines(), Contains("Screen reply: context not collected — " + error.errorDescription()));
    EXPECT_TRUE(requests.empty());
    EXPECT_EQ(flashes, 1);
}

TEST_F(ScreenReplyCoordinatorTest, TheReplyStreamsIntoTheWindowOnlyWhenTheSourceIsFrontWithoutAField) {
    auto other = launch("com.example.other", "Other");
    desktop.workspace().activate(mail.pid());
    struct Case {
        FocusedFieldSnapshot snapshot;
        std::string line;
    };
    const Case cases[] = {
        {{other->pid(), false, false},
         "Screen reply preview: source-front=false editable=false secure=false"},
        {{std::nullopt, false, false},
         "Screen reply preview: source-front=false editable=false secure=false"},
        {{mail.pid(), false, true}, "Screen reply preview: source-front=true editable=false secure=true"},
    };
    makesDrafts = false;
    for (const auto& c : cases) {
        snapshot = c.snapshot;
        coordinator.run(ReplyTaskKind::reply, "ответь", target);
        collect(windowContext());
        EXPECT_THAT(logLines(), Contains(c.line));
        stream("Да");
        EXPECT_TRUE(streamed.empty()) << c.line;
        coordinator.cancel();
    }
}

// What the context's reading hid, and what the request's own reading hid in the rest, which it tells
// before its first piece of text: either stops the draft, and the reply is previewed with the count.
TEST_F(ScreenReplyCoordinatorTest, HiddenSecretsStopTheDraftAndTheReplyIsPreviewed) {
    struct Case {
        const char* name;
        std::size_t inContext;
        std::size_t inRequest;
    };
    const Case cases[] = {
        {"in the context", 1, 0}, {"in the request's other texts", 0, 1}, {"in both", 1, 2}};
    for (const auto& c : cases) {
        shown.clear();
        coordinator.run(ReplyTaskKind::reply, "ответь", target);
        auto context = windowContext("Оплатите картой [скрыто] до пятницы, пожалуйста.");
        context.redactedSecrets = c.inContext;
        collect(context);
        EXPECT_EQ(fields.back()->valid, c.inContext == 0)
            << c.name << ": the context's secrets stop it before the request";
        requests.back()->onRead(c.inRequest);
        EXPECT_FALSE(fields.back()->valid) << c.name << ": stopped before the first piece of the reply";
        stream("Оплачу ");
        finish(answer_("Оплачу в пятницу."));
        EXPECT_TRUE(fields.back()->pastes.empty()) << c.name;
        ASSERT_EQ(shown.size(), 1u) << c.name;
        EXPECT_EQ(shown[0].hidden, c.inContext + c.inRequest) << c.name;
        EXPECT_TRUE(shown[0].reply.needsConfirmation) << c.name;
        EXPECT_THAT(shown[0].reply.warning, HasSubstr("Скрыто похожего на ключи/пароли: " +
                                                      std::to_string(c.inContext + c.inRequest) + "."))
            << c.name;
    }
    EXPECT_TRUE(pasted.empty());
}

TEST_F(ScreenReplyCoordinatorTest, ARequestErrorAfterAPastedPieceNamesTheDraftLeftInTheField) {
    coordinator.run(ReplyTaskKind::reply, "ответь", target);
    collect(windowContext());
    stream("Да, встречаемся завтра ");
    ASSERT_FALSE(fields[0]->pastes.empty());
    finish(
        std::unexpected(Coordinator::RequestFailure{InterfaceText::verbatim("Облако не ответило."), true}));
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].message,
              "Облако не ответило. Часть ответа могла остаться в поле. Это незавершённый черновик.");
    EXPECT_TRUE(failures[0].draftInterrupted);
    EXPECT_TRUE(failures[0].showsSettings);
    EXPECT_FALSE(coordinator.isGenerating());
    EXPECT_FALSE(ScreenReplyActivity::shared().hasOwner());
    EXPECT_EQ(flashes, 1);
}

TEST_F(ScreenReplyCoordinatorTest, ACancelAtEachStageLeavesNoPasteNoCardAndNoWindow) {
    enum class Stage { collecting, requesting, streaming, drafting };
    for (Stage stage : {Stage::collecting, Stage::requesting, Stage::streaming, Stage::drafting}) {
        const auto requestsBefore = requests.size();
        const auto closesBefore = windowCloses;
        coordinator.run(ReplyTaskKind::reply, "ответь", target);
        auto lateContext = pendingContext;
        if (stage != Stage::collecting) {
            collect(windowContext());
        }
        if (stage == Stage::streaming || stage == Stage::drafting) {
            stream("Да, встречаемся ");
        }
        auto lateRequest = requests.size() > requestsBefore ? requests.back() : nullptr;
        if (stage == Stage::drafting) {
            lateRequest->completion(answer_("Да, встречаемся завтра."));
        }
        coordinator.cancel();
        if (stage == Stage::collecting) {
            lateContext(windowContext());
        } else if (stage != Stage::drafting) {
            EXPECT_EQ(lateRequest->cancels, 1);
            lateRequest->onText("Да, встречаемся завтра");
            lateRequest->completion(answer_("Да, встречаемся завтра."));
        }
        clock.runUntilIdle();
        EXPECT_EQ(requests.size(), requestsBefore + (stage == Stage::collecting ? 0 : 1));
        EXPECT_FALSE(coordinator.isGenerating());
        EXPECT_FALSE(ScreenReplyActivity::shared().hasOwner());
        EXPECT_GT(windowCloses, closesBefore);
        EXPECT_TRUE(shown.empty());
        EXPECT_TRUE(pasted.empty());
        EXPECT_TRUE(failures.empty());
        EXPECT_EQ(logCount("Screen reply draft: complete, verified UTF16=22"), 0);
    }
}

TEST_F(ScreenReplyCoordinatorTest, ASecondRunCancelsTheFirstSoItsDraftNeverGetsTheSecondsText) {
    coordinator.run(ReplyTaskKind::reply, "ответь", target);
    collect(windowContext());
    stream("Первый ответ ");
    ASSERT_EQ(requests.size(), 1u);
    // The second run asks for research: it arms no draft of its own.
    marlet::testing::CodexStandIn codex(home());
    marlet::testing::CodexStandIn::allowChatGPT();
    ScreenCommandRouteStore::setPersonalCodex(true);
    coordinator.run(ReplyTaskKind::automatic, "забронируй столик на вечер", target);
    EXPECT_EQ(requests[0]->cancels, 1) << "the first request does not run on unowned";
    EXPECT_FALSE(fields[0]->valid) << "the first draft is stopped";
    EXPECT_EQ(drafts.size(), 1u);
    collect(windowContext());
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_TRUE(requests[1]->actionTurn) << "a booking goes to the person's Codex";
    const std::string firstField = fields[0]->field;
    finish(answer_("Столик на 19:00 свободен.", true));
    EXPECT_EQ(fields[0]->field, firstField);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].reply.reply, "Столик на 19:00 свободен.");
}

} // namespace
} // namespace marlet
