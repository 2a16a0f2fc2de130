/*
 * Builds a settings window controller whose services are lambdas over the fixture's own members.
 * Calls from the controller add to counters and lists that a test reads afterwards, while flags,
 * the account and the storage sources are looked up at the moment of the call, so a test can
 * change them after the controller exists. Completions for the Codex check, the version check and
 * the account deletion are kept unanswered until the test calls them. Codex sign-in and logout are
 * the real functions unless a derived fixture replaces them.
 */
#pragma once

#include "account/MarletSupabaseAccount.hpp"
#include "account/MarletSupabaseConfiguration.hpp"
#include "account/MarletSupabaseKeychainStore.hpp"
#include "account/StoredSession.hpp"
#include "clipboard/ClipboardManager.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "platform/ui/HostingWindow.hpp"
#include "settingswindow/PrefsWindow.hpp"
#include "settingswindow/tests/SettingsWindowTest.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace marlet::testing {

// A settings window controller of the test's own over a clipboard manager of its own, with the
// account, the microphone level, the storage listing's sources, the Codex check and the closing
// steps played by the test.
class PrefsWindowTest : public SettingsWindowTest {
protected:
    // The body runs after the member initializers, so the controller already exists while the
    // sources are being filled. That works because the storage lambda copies them when it is
    // called, not when it is made.
    PrefsWindowTest() {
        std::filesystem::create_directories(models);
        sources.catalogue = {{"turbo", "ggml-turbo.bin", "Turbo", false}};
        sources.modelsDir = models;
        sources.isDownloaded = [](const RecognitionStorage::CatalogueModel&) { return false; };
        sources.sherpaModelFolder = [](const RecognitionStorage::CatalogueModel&) {
            return std::optional<std::filesystem::path>();
        };
        sources.sherpaFilesPresent = [](const std::filesystem::path&) { return false; };
    }
    // A storage listing a showing or a reload started ends before the home goes.
    ~PrefsWindowTest() override { clock.runUntilIdle(); }

    // The lambdas capture this fixture, so a controller built from them must not outlive it. A
    // derived fixture can call this again, change some entries and build its own controller.
    PrefsWindow::Services services() {
        return {
            .clipboard = &clipboard,
            .layoutSwitcher = &LayoutSwitcher::shared(),
            .account = [this] { return account; },
            .applyMicInputLevel = [this] { ++micLevelChecks; },
            .storageSources =
                [this] {
                    ++storageListings;
                    return sources;
                },
            .checkCodexStatus =
                [this](double timeout, CodexLogin::StateCompletion done) {
                    codexTimeouts.push_back(timeout);
                    // Nothing is answered here: the controller goes on waiting until the test
                    // calls the kept completion.
                    codexAnswers.push_back(std::move(done));
                },
            .startCodexLogin = CodexLogin::login,
            .codexLogout = CodexLogin::logout,
            .dismissModelQuestion = [this] { closing.push_back("model question"); },
            .endShortcutRecording = [this] { closing.push_back("shortcut recorder"); },
            .meetingRecording = [this] { return meetingRecording; },
            .offerMeetingModel =
                [this](const InterfaceText& reason) {
                    meetingModelOffers.push_back(reason.resolved());
                    // True means the model is missing and was offered. The reason is recorded in
                    // either case, so the list counts the questions, not just the offers made.
                    return !meetingModelInstalled;
                },
            .toggleMeetingRecording = [this] { ++meetingRecordingToggles; },
            .showMeetingsWindow = [this] { ++meetingsWindowShowings; },
            .refreshQuickPanelKeepAwake = [this] { ++quickPanelRefreshes; },
            .updaterRunning = [this] { return updaterRunning; },
            .updaterCheckNow = [this] { ++updaterChecks; },
            .applyUpdaterSchedule = [this] { ++updaterSchedules; },
            .checkVersionNow =
                [this](std::function<void(bool)> done) { versionChecks.push_back(std::move(done)); },
            .deleteAccount =
                [this](AccountDeletion::Completion done) { deletions.push_back(std::move(done)); },
        };
    }
    // A configured account, signed in when `signedIn`: a fresh account over the Keychain item, which
    // an account reads once, at first use.
    void configureAccount(bool signedIn) {
        // The Keychain item has to be in its final state before the new account is made and used,
        // since a later change to it would not be read.
        MarletSupabaseKeychainStore item;
        if (signedIn) {
            // The session expires an hour after the test clock's present time, so advancing the
            // clock by more than that makes it stale.
            ASSERT_TRUE(item.save(*StoredSession{"access-token-1", "refresh-token-1",
                                                 (clock.now() + 3600).sinceReference,
                                                 "4f6b0d52-9c3e-4a51-8d7e-2b1f0c9a6e13", "person@example.com"}
                                       .encoded()));
        } else {
            ASSERT_TRUE(item.remove());
        }
        account = std::make_shared<MarletSupabaseAccount>(
            MarletSupabaseConfiguration{"https://project.test",
                                        std::string(MarletSupabaseConfiguration::publishableKeyPrefix) +
                                            "0123456789"},
            MarletSupabaseAccount::liveServices());
    }
    // Dereferenced without a check, so the controller must already have a host; the tests here
    // call show() first.
    platform::ui::HostingWindow& host() { return *controller->host(); }
    platform::Window& window() { return controller->host()->window(); }

    ClipboardManager clipboard;
    // Null until configureAccount runs, and the controller is handed that null as it stands.
    std::shared_ptr<MarletSupabaseAccount> account;
    int micLevelChecks = 0;
    int storageListings = 0;
    std::vector<double> codexTimeouts;
    std::vector<CodexLogin::StateCompletion> codexAnswers;
    // Both closing steps write to this one list, so it shows their order as well as that they ran.
    std::vector<std::string> closing;
    bool meetingRecording = false;
    bool meetingModelInstalled = false;
    std::vector<std::string> meetingModelOffers;
    int meetingRecordingToggles = 0;
    int meetingsWindowShowings = 0;
    int quickPanelRefreshes = 0;
    bool updaterRunning = false;
    int updaterChecks = 0;
    int updaterSchedules = 0;
    std::vector<std::function<void(bool)>> versionChecks;
    std::vector<AccountDeletion::Completion> deletions;
    std::filesystem::path models = home() / "models";
    RecognitionStorage::Sources sources;
    // Declared last: the members its services refer to are built before it and destroyed after it.
    std::unique_ptr<PrefsWindow> controller = std::make_unique<PrefsWindow>(services());
};

} // namespace marlet::testing
