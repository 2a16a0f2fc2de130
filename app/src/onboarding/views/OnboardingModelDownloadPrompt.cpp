/*
 * Gathers the question's wording and runs it as a modal window that blocks its caller until there
 * is an answer. ask() builds the card around a callback, shows it in a centred window and enters
 * the modal run; the callback stores the choice and stops that run, after which ask() hides the
 * window and hands the stored value back.
 */
#include "onboarding/views/OnboardingModelDownloadPrompt.hpp"

#include "common/AppLanguage.hpp"
#include "common/ByteCount.hpp"
#include "common/Localization.hpp"
#include "models/NativePilotAssets.hpp"
#include "onboarding/views/OnboardingModelConsentView.hpp"
#include "onboarding/views/OnboardingWindow.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/runtime/Thread.hpp"

#include <memory>

namespace marlet::OnboardingModelDownloadPrompt {

InterfaceText downloadSize() {
    return InterfaceText::written([] { return formatByteCount(NativePilotAssets::artifact().bytes, 3); });
}

Copy copy() {
    return {
        .title = TableText{"onboard.model.consent.title", "Речь распознаётся\nпрямо на вашем Mac."},
        .body =
            TableText{"onboard.model.consent.body", "Для этого Marlet один раз скачает модель распознавания. "
                                                    "Пока она загружается, покажем, как всё работает."},
        .facts = {InterfaceText(TableText{"onboard.model.consent.fact.size", "%1$@, один раз"},
                                {downloadSize()}),
                  TableText{"onboard.model.consent.fact.private", "Запись голоса никуда не отправляется"},
                  TableText{"onboard.model.consent.fact.tour", "Ждать не нужно: загрузка идёт в фоне"}},
        .consequence = TableText{"onboard.model.consent.without",
                                 "Без модели диктовка и живой текст не работают. Скачать её позже можно в "
                                 "Настройках → Диктовка."},
        .download = TableText{"onboard.model.consent.download", "Скачать и начать"},
        .later = TableText{"onboard.model.consent.later", "Не сейчас"},
    };
}

bool ask() {
    platform::assertMainThread();
    // Both flags are shared because the callback is copied into the card and outlives this
    // statement: the copy must write to the same bool that ask() reads at the end. Starting at
    // false makes a run that ends without an answer count as later.
    auto answer = std::make_shared<bool>(false);
    auto stopped = std::make_shared<bool>(false);
    Copy texts = copy();
    // Taken before texts is moved into the card, since a moved-from title can no longer be relied
    // on.
    InterfaceText title = texts.title;
    OnboardingModelConsentView card{std::move(texts), true, [answer, stopped](bool download) {
                                        // The first answer wins: a second call neither overwrites
                                        // it nor calls stopModal() again.
                                        if (*stopped) {
                                            return;
                                        }
                                        *stopped = true;
                                        *answer = download;
                                        platform::Desktop::current().application().stopModal();
                                    }};
    auto host = OnboardingWindow::make(std::string(windowIdentifier), std::move(title), windowSize, 0, card);
    host->setLayoutDirection(RTL::isActive() ? ui::LayoutDirection::rightToLeft
                                             : ui::LayoutDirection::leftToRight);
    host->setContentSize(windowSize);
    host->window().center();
    platform::Desktop::current().application().activate();
    host->window().makeKeyAndOrderFront();
    host->runModal();
    host->window().orderOut();
    return *answer;
}

} // namespace marlet::OnboardingModelDownloadPrompt
