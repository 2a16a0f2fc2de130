// A catalogue model fetched for the dictation, unpacked when it is an archive, selected, and watched
// until the model server answers.
#include "common/ByteCount.hpp"
#include "common/Localization.hpp"
#include "common/Log.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/RunLoop.hpp"
#include "platform/ui/HostingWindow.hpp"
#include "settingswindow/PrefsWindow.hpp"

#include <system_error>

namespace marlet {

// Takes a chosen catalogue model from download to a running selection. The downloader's callbacks
// feed progress to the page, and its end leads either straight to finishModelDownload or first
// through unpacking on a background queue. Both success and failure end in finishModelDownload,
// which unlocks the model list and selects the model or tells the person what went wrong. Watching
// the model start is a separate loop on pollTimer_, which ends when the server answers ready or
// the time limit has passed.
void PrefsWindow::downloadModel(const ModelChoice& model) {
    state_.progressShown.set(true);
    state_.progressValue.set(0);
    state_.progressText.set(
        InterfaceText(TableText{"prefs.model.preparing", "Готовим загрузку %1$@…"}, {model.shortTitle}));
    // The list stays locked until finishModelDownload, so no second download can be started from
    // it meanwhile.
    state_.modelsEnabled.set(false);
    refreshModelStorage();
    const std::filesystem::path folder = services_.models.modelsDir();
    (void)platform::Files::createPrivateFolder(folder);
    const bool archive = model.engine == ASREngine::sherpa;
    // An archive lands hidden beside the folder it unpacks into; its members carry the digests.
    const std::filesystem::path destination =
        archive ? folder / ("." + model.filename + ".download") : services_.models.modelFile(model);
    // The downloader is held in downloader_ for the length of the transfer and released in
    // finishModelDownload. An archive is passed without a digest; a plain file is checked against
    // the model's own.
    downloader_ = services_.models.download({
        .url = model.url,
        .destination = destination,
        .sha256 = archive ? std::nullopt : std::optional(model.sha256),
        .minimumBytes = Downloader::defaultMinimumBytes,
        .progress =
            [this, alive = lifetime(), title = model.shortTitle](std::int64_t received, std::int64_t expected,
                                                                 double fraction) {
                if (alive.lock()) {
                    modelDownloadProgress(received, expected, fraction, title);
                }
            },
        .verifying =
            [this, alive = lifetime()] {
                if (alive.lock()) {
                    modelDownloadVerifying();
                }
            },
        .done =
            [this, alive = lifetime(), model, archive, destination](bool ok,
                                                                    std::optional<DownloadFailure> failure) {
                // The model, path and archive flag were copied into the callback, so the end of
                // the download does not depend on what is selected by then.
                if (alive.lock()) {
                    modelDownloadDone(ok, failure, destination, model, archive);
                }
            },
    });
}

void PrefsWindow::modelDownloadProgress(std::int64_t received, std::int64_t expected, double fraction,
                                        const std::string& title) {
    state_.progressValue.set(fraction);
    // A server may not tell the size; the total is then shown as a question mark.
    const std::string total = expected > 0 ? formatByteCount(expected, 0) : "?";
    state_.progressText.set(InterfaceText(
        TableText{"prefs.model.downloading", "Загрузка %1$@: %2$d%% (%3$@ / %4$@)"},
        {title, static_cast<std::int64_t>(fraction * 100), formatByteCount(received, 0), total}));
}

void PrefsWindow::modelDownloadVerifying() {
    state_.progressText.set(TableText{"prefs.model.verifying", "Проверяем загруженный файл…"});
}

void PrefsWindow::modelDownloadDone(bool ok, const std::optional<DownloadFailure>& failure,
                                    const std::filesystem::path& file, const ModelChoice& model,
                                    bool archive) {
    if (!ok) {
        // The log line and the text for the person are passed separately. Without a failure value
        // nothing is logged and finishModelDownload falls back to its general advice.
        finishModelDownload(model, false, failure ? std::optional(failure->logLine()) : std::nullopt,
                            failure ? failure->text() : InterfaceText());
        return;
    }
    // A plain model file was downloaded to its final place, so nothing is left to do but select
    // it.
    if (!archive) {
        finishModelDownload(model, true, std::nullopt);
        return;
    }
    state_.progressText.set(TableText{"prefs.model.unpacking", "Распаковываем модель…"});
    const std::filesystem::path folder = services_.models.modelsDir() / model.filename;
    unpackModelArchive(file, model, folder);
}

void PrefsWindow::unpackModelArchive(const std::filesystem::path& archive, const ModelChoice& model,
                                     const std::filesystem::path& folder) {
    // The unpacking touches nothing of the controller, which may go meanwhile.
    platform::DispatchQueue::global(platform::QualityOfService::userInitiated)
        .async([this, alive = lifetime(), install = services_.models.installArchive, archive, model, folder] {
            // The install function was copied into the block, so this background step never reads
            // services_. An empty result means success; otherwise it holds the error.
            std::optional<std::string> error = install(archive, folder, model);
            platform::DispatchQueue::main().async([this, alive, model, error = std::move(error)] {
                // The lifetime is locked only back on the main queue, where the controller can
                // then be used. If it has gone, the unpacked model stays but is not selected.
                if (alive.lock()) {
                    finishModelDownload(model, !error, error);
                }
            });
        });
}

void PrefsWindow::finishModelDownload(const ModelChoice& model, bool ok,
                                      const std::optional<std::string>& error, const InterfaceText& why) {
    // The page is put back in order before the outcome is looked at, so a failed download leaves
    // the list usable as well.
    state_.progressShown.set(false);
    state_.modelsEnabled.set(true);
    downloader_.reset();
    if (ok) {
        // Success needs no reloadState here; the selection takes over from this point.
        modelSelectionChanged(model);
        return;
    }
    // The error may be absent, as when a download fails without a reason; the notice below appears
    // all the same.
    if (error) {
        Log::write("model download failed: " + *error);
    }
    // The error text is for the log; the person is told what happened and what to do.
    services_.models.notice(
        MarletDialogSpecification::notice(
            TableText{"prefs.model.downloadFailed.title", "Модель не загрузилась"},
            "exclamationmark.triangle",
            {why.empty() ? InterfaceText(TableText{"prefs.model.downloadFailed.body",
                                                   "Проверьте интернет и попробуйте снова."})
                         : why}),
        host_ ? host_->sharedWindow() : nullptr);
    reloadState();
}

void PrefsWindow::watchModelStart(const ModelChoice&) {
    // Only one watch may run. An earlier timer is stopped first, or it would go on firing beside
    // the new one.
    if (pollTimer_) {
        pollTimer_->invalidate();
    }
    // Uptime is used because a change of the wall clock would lengthen or shorten the limit.
    const double start = platform::Clock::active().uptime();
    state_.footer.set(TableText{"prefs.model.starting", "Запускаем модель…"});
    pollTimer_ = platform::RunLoop::main().scheduleTimer(modelStartInterval, true,
                                                         [this, alive = lifetime(), start](platform::Timer&) {
                                                             if (alive.lock()) {
                                                                 // The timer is passed along so that a late answer
                                                                 // can be matched to the watch that asked for it.
                                                                 pollModelStart(pollTimer_, start);
                                                             }
                                                         });
}

void PrefsWindow::pollModelStart(const std::shared_ptr<platform::Timer>& timer, double start) {
    // The answer comes through a callback, and the timer may fire again before it does, so several
    // checks can be under way at once.
    services_.models.checkSelectedReady([this, alive = lifetime(), timer, start](bool ready) {
        if (alive.lock()) {
            modelStartAnswered(ready, timer, start);
        }
    });
}

void PrefsWindow::modelStartAnswered(bool ready, const std::shared_ptr<platform::Timer>& timer,
                                     double start) {
    // A watch replaced meanwhile (another model chosen) or already ended leaves the footer alone.
    if (!timer || timer != pollTimer_ || !timer->isValid()) {
        return;
    }
    // Ready is tested before the limit, so a model that answers late is still accepted if the
    // watch has not ended.
    if (ready) {
        // Stopping the timer also makes the answers of checks still under way fail the validity
        // test above, so the footer is settled once.
        timer->invalidate();
        state_.footer.set(InterfaceText());
    } else if (platform::Clock::active().uptime() - start > modelStartLimit) {
        // The limit is judged only when a check answers not ready; until it has passed, such an
        // answer changes nothing and the next tick asks again.
        timer->invalidate();
        state_.footer.set(TableText{"prefs.model.noResponse", "Модель не отвечает. Попробуйте другую."});
    }
}

} // namespace marlet
