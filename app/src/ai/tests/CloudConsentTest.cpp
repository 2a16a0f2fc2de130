/*
 * Checks how the program decides whether text may leave for a cloud recipient, and what each
 * decision stores, logs and returns. Most tests call resolve with callbacks that stand in for the
 * person, the readiness check and the saving of a route, then compare the Outcome with what the
 * defaults and the log hold afterwards. requireConsent is tested separately as the gate at
 * dispatch, which reads the stored consent or a grant for the process. Later tests leave the
 * callbacks out, so that resolve opens its own modal dialog, and cover a caller on another thread
 * and a runtime that refuses without a window.
 */
#include "ai/CloudConsent.hpp"

#include "account/MarletSupabaseConfiguration.hpp"
#include "ai/AIErrors.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/runtime/Thread.hpp"
#include "platform/ui/Hosting.hpp"
#include "tests/support/AppUiTest.hpp"
#include "tests/support/RunMainUntil.hpp"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace marlet {
namespace {

using Outcome = CloudConsent::Outcome;
namespace KeyCode = platform::KeyCode;

// Tests change the same defaults that they later read through stored, so loops that run several
// cases in one test reset the consent keys themselves before each case.
class CloudConsentTest : public testing::AppUiTest {
protected:
    platform::Defaults& defaults = platform::Defaults::standard();

    // Finds the key window anew on each call instead of keeping a reference, so a click made after
    // the dialog has changed its question goes to whatever is key at that moment.
    platform::ui::HostingWindow& shown() {
        auto key = desktop.windows().keyWindow();
        EXPECT_NE(key, nullptr) << "no question is key";
        return *platform::ui::Hosting::current().hostOf(*key);
    }
    // Sets both the address and a key that starts with the expected prefix. With these in the
    // environment, choosing the gateway in the dialog ends in send; without them the same clicks
    // end in notReady.
    void configureGateway() {
        platform::Environment::current().set("SUPABASE_URL", "https://gateway.test");
        platform::Environment::current().set("SUPABASE_PUBLISHABLE_KEY",
                                             std::string(MarletSupabaseConfiguration::publishableKeyPrefix) +
                                                 "0123456789");
    }
    // An absent key and a stored false both give false here, so a check with this method shows
    // that no consent is in force, not that the key was left untouched.
    bool stored(CloudRecipient recipient) {
        return defaults.boolValue(consentKey(recipient)).value_or(false);
    }
};

TEST_F(CloudConsentTest, EverythingLocalOutranksAStoredConsent) {
    struct Case {
        std::optional<bool> cloudEnabled;
        bool everythingLocal;
    };
    // The value under everythingLocalKey has the opposite sense to its name: it says whether the
    // cloud is enabled. Absent and true both leave everything-local off, and only a stored false
    // turns it on. Marlet consent is stored in all three cases, so the third shows that it does
    // not help against everything-local.
    for (const Case& c : {Case{std::nullopt, false}, Case{true, false}, Case{false, true}}) {
        if (c.cloudEnabled) {
            (void)defaults.set(CloudConsent::everythingLocalKey, *c.cloudEnabled);
        } else {
            (void)defaults.remove(CloudConsent::everythingLocalKey);
        }
        (void)defaults.set(consentKey(CloudRecipient::marletCloud), true);
        EXPECT_EQ(CloudConsent::isEverythingLocal(defaults), c.everythingLocal);
        EXPECT_EQ(CloudConsent::decision(CloudRecipient::marletCloud, defaults),
                  c.everythingLocal ? CloudConsentDecision::localOnly : CloudConsentDecision::allowed);
        int asked = 0;
        // The callback would allow the request, so a local-only outcome cannot come from its
        // answer. It must not run in any case: either consent is already stored or
        // everything-local settles the matter first.
        auto outcome = CloudConsent::resolve(ScreenCommandRoute::currentCloud, "screen command", defaults,
                                             [&](CloudRecipient) {
                                                 ++asked;
                                                 return CloudConsentAnswer::allow;
                                             });
        EXPECT_EQ(outcome,
                  c.everythingLocal ? Outcome::localOnly() : Outcome::send(ScreenCommandRoute::currentCloud));
        EXPECT_EQ(CloudConsent::requireConsent(CloudRecipient::marletCloud, defaults).has_value(),
                  !c.everythingLocal);
        EXPECT_EQ(asked, 0);
    }
    // One line each over the three cases, because just the last has everything-local on. resolve
    // and requireConsent word their refusals differently, so each call in that case adds to its
    // own count.
    EXPECT_EQ(logCount("Cloud consent: screen command not sent to marlet_cloud - everything-local is on"), 1);
    EXPECT_EQ(logCount("Cloud consent: request to marlet_cloud refused at dispatch - everything-local is on"),
              1);
    EXPECT_EQ(*CloudConsent::Outcome::localOnly().failureMessage(),
              CloudConsentError{CloudConsentError::Kind::localOnly}.text());
}

// Consent given to ChatGPT must not open the way to Marlet. The refusal is checked before
// allowForProcess, since after the grant the same call succeeds although the defaults still hold
// no consent for Marlet.
TEST_F(CloudConsentTest, DispatchNeedsTheRecipientsOwnConsentOrAProcessGrant) {
    (void)defaults.set(consentKey(CloudRecipient::openAIChatGPT), true);
    auto refused = CloudConsent::requireConsent(CloudRecipient::marletCloud, defaults);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(),
              (CloudConsentError{CloudConsentError::Kind::refused, CloudRecipient::marletCloud}));
    EXPECT_EQ(
        refused.error().text().resolved(),
        "Ничего не отправлено: передача в сервис Marlet не разрешена. Всё локальное работает как прежде.");
    EXPECT_EQ(logCount("Cloud consent: request to marlet_cloud refused at dispatch - no consent was given"),
              1);
    EXPECT_TRUE(CloudConsent::requireConsent(CloudRecipient::openAIChatGPT, defaults));

    CloudConsent::allowForProcess(CloudRecipient::marletCloud);
    EXPECT_TRUE(CloudConsent::requireConsent(CloudRecipient::marletCloud, defaults));
    EXPECT_FALSE(stored(CloudRecipient::marletCloud)) << "a process grant is never stored";
}

TEST_F(CloudConsentTest, EachAnswerGivesItsOutcomeStoresWhatItMustAndLogsOnce) {
    // A row gives the route asked for, the person's answer and the gateway's readiness, followed
    // by the expected outcome, stored consents, route saving and log line. An empty line means
    // that the log must not grow at all.
    struct Case {
        ScreenCommandRoute route;
        CloudConsentAnswer answer;
        bool gatewayReady;
        Outcome expected;
        bool storesMarlet, storesChatGPT, savesRoute;
        std::string line;
    };
    const auto cloud = ScreenCommandRoute::currentCloud;
    const auto codex = ScreenCommandRoute::personalCodex;
    // useMarlet makes sense just where ChatGPT was asked about. From codex with a ready gateway it
    // sends by cloud, stores Marlet consent and saves the route; with an unready gateway the
    // consent is still stored, but the route is not saved and the outcome is notReady. From cloud,
    // where there is nothing to switch from, it counts as a refusal and logs nothing.
    const Case cases[] = {
        {cloud, CloudConsentAnswer::allow, true, Outcome::send(cloud), true, false, false,
         "Cloud consent: marlet_cloud allowed by the person (asked for quick action)"},
        {codex, CloudConsentAnswer::allow, true, Outcome::send(codex), false, true, false,
         "Cloud consent: openai_chatgpt allowed by the person (asked for quick action)"},
        {cloud, CloudConsentAnswer::deny, true, Outcome::refused(CloudRecipient::marletCloud), false, false,
         false, "Cloud consent: quick action not sent - the person refused marlet_cloud"},
        {codex, CloudConsentAnswer::deny, true, Outcome::refused(CloudRecipient::openAIChatGPT), false, false,
         false, "Cloud consent: quick action not sent - the person refused openai_chatgpt"},
        {cloud, CloudConsentAnswer::useMarlet, true, Outcome::refused(CloudRecipient::marletCloud), false,
         false, false, ""},
        {codex, CloudConsentAnswer::useMarlet, true, Outcome::send(cloud), true, false, true,
         "cloud route: current_cloud (chosen in consent)"},
        {codex, CloudConsentAnswer::useMarlet, false, Outcome::notReady(cloud), true, false, false,
         "cloud route: current_cloud chosen in consent, not saved - the service is not ready"},
        {codex, CloudConsentAnswer::denyMarlet, true, Outcome::refused(CloudRecipient::marletCloud), false,
         false, false,
         "Cloud consent: quick action not sent - the person refused marlet_cloud in place of ChatGPT"},
    };
    for (const auto& c : cases) {
        (void)defaults.remove(consentKey(CloudRecipient::marletCloud));
        (void)defaults.remove(consentKey(CloudRecipient::openAIChatGPT));
        // The log keeps growing over the cases, so its length is taken before resolve and just the
        // lines after that point are searched. Otherwise a line left by an earlier case could
        // satisfy a later one.
        const auto before = logLines().size();
        std::vector<CloudRecipient> asked;
        std::vector<ScreenCommandRoute> saved;
        // The three callbacks replace the dialog, the gateway check and the saving of the route.
        // Recording their arguments lets the test check what was asked and saved without opening a
        // window.
        auto outcome = CloudConsent::resolve(
            c.route, "quick action", defaults,
            [&](CloudRecipient recipient) {
                asked.push_back(recipient);
                return c.answer;
            },
            [&](ScreenCommandRoute) { return c.gatewayReady; },
            [&](ScreenCommandRoute r) { saved.push_back(r); });
        const std::string name =
            std::string(rawValue(recipientOf(c.route))) + " " + std::to_string(int(c.answer));
        EXPECT_EQ(outcome, c.expected) << name;
        // One question per call, put for the recipient of the route first asked for. Even when the
        // answer switches to Marlet, the callback is not called a second time for Marlet.
        EXPECT_EQ(asked, std::vector<CloudRecipient>{recipientOf(c.route)}) << name;
        EXPECT_EQ(stored(CloudRecipient::marletCloud), c.storesMarlet) << name;
        EXPECT_EQ(stored(CloudRecipient::openAIChatGPT), c.storesChatGPT) << name;
        // The only route that consent may save is the cloud one, and just when the person switched
        // to it and the gateway was ready. A plain allow for either route leaves the saved choice
        // alone.
        EXPECT_EQ(saved, c.savesRoute ? std::vector{cloud} : std::vector<ScreenCommandRoute>{}) << name;
        auto lines = logLines();
        std::vector<std::string> added(lines.begin() + std::ptrdiff_t(before), lines.end());
        if (c.line.empty()) {
            EXPECT_TRUE(added.empty()) << name;
        } else {
            // The expected line has to be among the new ones but need not be the only one, so
            // other log lines written during resolve do not fail the case.
            EXPECT_NE(std::find(added.begin(), added.end(), c.line), added.end()) << name;
        }
    }
    (void)defaults.set(consentKey(CloudRecipient::marletCloud), true);
    int asked = 0;
    // The callback answers deny, so if resolve asked in spite of the stored consent, the outcome
    // would change as well as the count.
    EXPECT_EQ(CloudConsent::resolve(ScreenCommandRoute::currentCloud, "quick action", defaults,
                                    [&](CloudRecipient) {
                                        ++asked;
                                        return CloudConsentAnswer::deny;
                                    }),
              Outcome::send(ScreenCommandRoute::currentCloud))
        << "a stored consent is not asked again";
    EXPECT_EQ(asked, 0);
}

TEST_F(CloudConsentTest, AnswerIdsAndFailureTexts) {
    EXPECT_EQ(consentAnswer("allow"), CloudConsentAnswer::allow);
    EXPECT_EQ(consentAnswer("allowMarlet"), CloudConsentAnswer::useMarlet);
    EXPECT_EQ(consentAnswer("denyMarlet"), CloudConsentAnswer::denyMarlet);
    // Any id that is not recognised falls back to deny, including the empty one. The comparison
    // minds case, so "Allow" does not count as "allow".
    for (std::string_view other : {"deny", "marlet", "", "Allow"}) {
        EXPECT_EQ(consentAnswer(other), CloudConsentAnswer::deny) << other;
    }
    // An outcome carries either a route to send by or a message for the person: send has no
    // failure message, and refused has no route.
    EXPECT_EQ(Outcome::send(ScreenCommandRoute::personalCodex).sendRoute(),
              ScreenCommandRoute::personalCodex);
    EXPECT_EQ(Outcome::send(ScreenCommandRoute::personalCodex).failureMessage(), std::nullopt);
    EXPECT_EQ(Outcome::refused(CloudRecipient::openAIChatGPT).sendRoute(), std::nullopt);
    EXPECT_EQ(Outcome::refused(CloudRecipient::openAIChatGPT).failureMessage()->resolved(),
              "Ничего не отправлено: передача в ваш аккаунт ChatGPT не разрешена. Всё локальное работает как "
              "прежде.");
    EXPECT_EQ(*Outcome::notReady(ScreenCommandRoute::currentCloud).failureMessage(),
              AIProviderError::backendNotConfigured().text());
}

TEST_F(CloudConsentTest, TheGatewayQuestionOffersOnlyDenyAndAllow) {
    auto question = CloudConsent::question(CloudRecipient::marletCloud);
    // Each answer as the person reads it: id, title and how it is drawn.
    auto shown = [](const MarletDialogAction& action) {
        return action.id + " " + action.title.resolved() + (action.primary ? " *" : "") +
               (action.leading ? " <" : "") + (action.link ? " ~" : "");
    };
    EXPECT_EQ(question.title.resolved(), "Отправлять текст в сервис Marlet?");
    ASSERT_EQ(question.actions.size(), 2u);
    EXPECT_EQ(shown(question.actions[0]), "deny Не отправлять");
    EXPECT_EQ(shown(question.actions[1]), "allow Разрешить *");
    EXPECT_EQ(question.defaultAction, "allow");
    EXPECT_EQ(question.cancelAction, "deny");
    EXPECT_TRUE(question.wide);
    // swap is empty for the gateway, as there is no other service to offer in its place. The
    // ChatGPT question below has one.
    EXPECT_FALSE(question.swap);
    ASSERT_EQ(question.paragraphs.size(), 2u);
    // The number is grouped with a no-break space, so a search with an ordinary space would not
    // find it.
    EXPECT_NE(question.paragraphs[0].resolved().find("до 20\u00a0000 знаков"), std::string::npos);

    auto chatGPT = CloudConsent::question(CloudRecipient::openAIChatGPT);
    ASSERT_EQ(chatGPT.actions.size(), 3u);
    // The marks come from the lambda above: " <" for leading and " ~" for a link. The "›" belongs
    // to the title itself. There is no " *", so the switch to Marlet is not drawn as the primary
    // answer.
    EXPECT_EQ(shown(chatGPT.actions[0]), "marlet Через сервис Marlet › < ~");
    EXPECT_NE(chatGPT.paragraphs[0].resolved().find("выделенный текст целиком"), std::string::npos);
    ASSERT_TRUE(chatGPT.swap);
    // swap gives a new question for the id "marlet" alone; for "deny" it gives nothing, which
    // leaves that id to be an ordinary answer.
    EXPECT_FALSE(chatGPT.swap("deny"));
    auto replacement = chatGPT.swap("marlet");
    ASSERT_TRUE(replacement);
    ASSERT_EQ(replacement->actions.size(), 1u);
    EXPECT_EQ(shown(replacement->actions[0]), "allowMarlet Разрешить *");
    // denyMarlet has no button in the replacement, whose one action is allowMarlet. It comes from
    // cancelling, and its own id is what lets the log tell this refusal from a plain deny.
    EXPECT_EQ(replacement->cancelAction, "denyMarlet");
}

TEST_F(CloudConsentTest, ThePersonTakesTheGatewayInPlaceOfChatGPTThroughTheDialog) {
    // The unconfigured case has to come first, because configureGateway changes the environment
    // and nothing in the loop takes the values out again.
    for (bool configured : {false, true}) {
        if (configured) {
            configureGateway();
        }
        (void)defaults.remove(consentKey(CloudRecipient::marletCloud));
        (void)defaults.remove(ScreenCommandRouteStore::key);
        bool askingWhileShown = false;
        // The clicks are registered before resolve is called, since resolve does not return until
        // the modal dialog has been answered. The second click looks for a button that exists only
        // after the first has swapped the question.
        desktop.application().whenNextModalRuns([&] {
            askingWhileShown = CloudConsent::isAsking();
            click(shown(), "marlet-dialog-marlet");
            EXPECT_EQ(shown().window().title(), "Отправлять текст в сервис Marlet?");
            click(shown(), "marlet-dialog-allowMarlet");
        });
        auto outcome = CloudConsent::resolve(ScreenCommandRoute::personalCodex, "screen command", defaults);
        EXPECT_TRUE(askingWhileShown);
        EXPECT_EQ(outcome, configured ? Outcome::send(ScreenCommandRoute::currentCloud)
                                      : Outcome::notReady(ScreenCommandRoute::currentCloud));
        // Consent is kept even when the gateway is not ready, because the person did give it. The
        // route is kept back in that case, so the saved choice does not point at a service that
        // cannot answer.
        EXPECT_TRUE(stored(CloudRecipient::marletCloud));
        EXPECT_FALSE(stored(CloudRecipient::openAIChatGPT));
        EXPECT_EQ(defaults.string(ScreenCommandRouteStore::key),
                  configured ? std::optional<std::string>("current_cloud") : std::nullopt);
        // Work still queued from the dialog runs first; the asking flag is checked only after
        // that.
        clock.runUntilIdle();
        EXPECT_FALSE(CloudConsent::isAsking());
    }
}

TEST_F(CloudConsentTest, EscapeOnTheSecondQuestionStoresNothing) {
    desktop.application().whenNextModalRuns([&] {
        click(shown(), "marlet-dialog-marlet");
        // Escape gives the cancel action of the question now on show, which is denyMarlet. The
        // refusal therefore names Marlet, although the call began with the ChatGPT route.
        tapKey(KeyCode::escape);
    });
    EXPECT_EQ(CloudConsent::resolve(ScreenCommandRoute::personalCodex, "screen command", defaults),
              Outcome::refused(CloudRecipient::marletCloud));
    EXPECT_FALSE(stored(CloudRecipient::marletCloud));
    EXPECT_FALSE(stored(CloudRecipient::openAIChatGPT));
    EXPECT_EQ(
        logCount(
            "Cloud consent: screen command not sent - the person refused marlet_cloud in place of ChatGPT"),
        1);
}

// The main thread has to keep running its loop here, because the question is put there while the
// caller's thread is blocked in resolve. Joining at once would leave both waiting for each other.
TEST_F(CloudConsentTest, ACallerOnAnotherThreadWaitsForTheAnswerAskedOnTheMainThread) {
    std::atomic<bool> done = false;
    bool askedOnMain = false;
    std::optional<Outcome> outcome;
    std::thread caller([&] {
        outcome = CloudConsent::resolve(ScreenCommandRoute::currentCloud, "quick action", defaults,
                                        [&](CloudRecipient) {
                                            askedOnMain = platform::Thread::isMainThread();
                                            return CloudConsentAnswer::allow;
                                        });
        done = true;
    });
    const bool answered = testing::runMainUntil([&] { return done.load(); });
    // The join comes before the assertion because a failed ASSERT leaves the test, and destroying
    // a thread that is still joinable ends the whole process. It also makes the plain variables
    // written by the caller readable here without a race.
    caller.join();
    ASSERT_TRUE(answered);
    EXPECT_TRUE(askedOnMain);
    EXPECT_EQ(outcome, Outcome::send(ScreenCommandRoute::currentCloud));
    EXPECT_TRUE(stored(CloudRecipient::marletCloud));
}

// No callback is passed, so this takes the path that would otherwise open the dialog. With the
// variable set, both routes come back refused for their own recipient and no window exists
// afterwards.
TEST_F(CloudConsentTest, TheContractRuntimeDeniesWithoutAWindow) {
    platform::Environment::current().set("MARLET_CONTRACT_TEST_RUNTIME", "1");
    for (auto route : {ScreenCommandRoute::currentCloud, ScreenCommandRoute::personalCodex}) {
        EXPECT_EQ(CloudConsent::resolve(route, "meeting notes", defaults),
                  Outcome::refused(recipientOf(route)));
    }
    EXPECT_TRUE(desktop.windows().windows().empty());
    EXPECT_FALSE(CloudConsent::isAsking());
}

} // namespace
} // namespace marlet
