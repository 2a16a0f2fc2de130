// Stretch decode jobs, one at a time and never beside a dictation, and drafts of growing recordings.
#include "common/Log.hpp"
#include "dictation/RecognizerMarkers.hpp"
#include "platform/foundation/Crypto.hpp"
#include "platform/runtime/Thread.hpp"
#include "recognition/NativePilot.hpp"
#include "recognition/NativePilotProtocol.hpp"

#include <algorithm>

namespace marlet {

// Twenty seconds plus a quarter second for each 32000 bytes: 1920000 bytes give 20 + 0.25 * 60 =
// 35 s. A negative size counts as zero and gives 20 s.
double NativePilot::stretchWaitSeconds(std::int64_t bytes) {
    return 20 + 0.25 * static_cast<double>(std::max<std::int64_t>(bytes, 0)) / 32000;
}

void NativePilot::enqueueStretch(const std::string& path, std::int64_t offset, std::int64_t bytes,
                                 const std::string& sha256, std::function<void()> sent,
                                 StretchCompletion completion) {
    platform::assertMainThread();
    // Queued before the launch, because a waiting stretch is itself a reason for a worker in
    // nothingNeedsWorker. While the worker is still starting, sendDecode returns and markReady
    // sends the job later. Without a worker the completion runs before this method returns.
    stretchQueue_.push_back(Stretch{platform::Crypto::uuidString(), path, offset, bytes, sha256, false,
                                    std::move(sent), std::move(completion), std::nullopt});
    launchWorker();
    if (process_) {
        sendDecode();
    } else {
        failAllStretches("worker-unavailable");
    }
}

void NativePilot::sendDecode() {
    platform::assertMainThread();
    if (!ready_ || !process_ || session_ || stretchInFlight_ || stretchQueue_.empty()) {
        return;
    }
    stretchInFlight_ = std::move(stretchQueue_.front());
    stretchQueue_.pop_front();
    const Stretch& job = *stretchInFlight_;
    const std::string id = job.id;
    const std::int64_t bytes = job.bytes;
    // Copied, like the id and size, because sent() may lead to a shutdown that moves the job out
    // from under the reference. The job keeps its own copy, so a repeated decode calls it again.
    auto sent = job.sent;
    stretchInFlight_->answerAwaited.emplace("the recognition worker's decode of stretch " + id);
    writeRequest(NativePilotProtocol::decode(id, job.path, job.offset, job.bytes, job.sha256));
    if (sent) {
        sent();
    }
    after(stretchWaitSeconds(bytes), [id](NativePilot& self) {
        if (!self.stretchInFlight_ || self.stretchInFlight_->id != id) {
            return;
        }
        // Taken out of flight before the shutdown, so handleStretchFailure does not repeat a job
        // that has just been reported as timed out.
        Stretch job = std::move(*self.stretchInFlight_);
        self.stretchInFlight_.reset();
        Log::write("Native pilot stretch timed out; replacing the worker");
        job.completion(NativePilotStretchOutcome::failed("stretch-timeout"));
        self.shutDownWorker(true);
    });
}

void NativePilot::answerStretch(const Json& event) {
    // handleReply has already matched the id, so the job is there. The slot is emptied before the
    // completion, which may enqueue and send another stretch; the sendDecode below then finds one
    // in flight and returns.
    Stretch job = std::move(*stretchInFlight_);
    stretchInFlight_.reset();
    job.completion(NativePilotStretchOutcome::of(event, job.bytes, job.sha256));
    sendDecode();
}

void NativePilot::handleStretchFailure(bool stopped) {
    std::optional<Stretch> job = std::exchange(stretchInFlight_, std::nullopt);
    // With nothing in flight the first waiting job stands for the failure, so a worker that dies
    // before it is ready counts too. A single job thus gets one fresh worker; the second death
    // fails it and the relaunching ends.
    if (!job && !stretchQueue_.empty()) {
        job = std::move(stretchQueue_.front());
        stretchQueue_.pop_front();
    }
    if (!job) {
        return;
    }
    const auto repair = !stopped && !job->repeated ? NativePilotStretchRepair::repeatOnFreshWorker
                                                   : NativePilotStretchRepair::fail;
    if (repair == NativePilotStretchRepair::repeatOnFreshWorker) {
        job->repeated = true;
        stretchQueue_.push_front(std::move(*job));
        Log::write("Native pilot worker went down under a stretch; repeating it once on a fresh worker");
        relaunchForQueue();
        return;
    }
    const std::string reason = stopped ? "worker-stopped" : "worker-died-twice";
    Log::write("Native pilot stretch failed: " + reason);
    job->completion(NativePilotStretchOutcome::failed(reason));
    if (stretchQueue_.empty()) {
        return;
    }
    if (stopped) {
        failAllStretches("worker-stopped");
    } else {
        relaunchForQueue();
    }
}

// The queue goes on once a fresh worker reports ready.
void NativePilot::relaunchForQueue() {
    launchWorker();
    if (!process_) {
        failAllStretches("worker-unavailable");
    }
}

void NativePilot::failAllStretches(const std::string& reason) {
    // Gathered before any completion runs, so a stretch that a completion enqueues goes to the
    // emptied queue and not into this loop.
    std::vector<Stretch> jobs;
    if (auto inFlight = std::exchange(stretchInFlight_, std::nullopt)) {
        jobs.push_back(std::move(*inFlight));
    }
    std::ranges::move(stretchQueue_, std::back_inserter(jobs));
    stretchQueue_.clear();
    for (auto& job : jobs) {
        job.completion(NativePilotStretchOutcome::failed(reason));
    }
}

std::optional<std::string> NativePilot::sendDraft(const std::string& path, std::int64_t offset,
                                                  std::function<void(const std::string&)> onText,
                                                  std::function<void(const std::string&)> onEnd) {
    platform::assertMainThread();
    if (!ready_ || !process_) {
        return std::nullopt;
    }
    std::string id = platform::Crypto::uuidString();
    drafts_[id] = Draft{std::move(onText), std::move(onEnd)};
    writeRequest(NativePilotProtocol::draft(id, path, offset));
    return id;
}

void NativePilot::sendUndraft(const std::string& id) {
    platform::assertMainThread();
    // Withdrawing does not call onEnd, and a draft that has already ended writes nothing.
    if (drafts_.erase(id) > 0) {
        writeRequest(NativePilotProtocol::undraft(id));
    }
}

void NativePilot::handleDraftEvent(const Json& event) {
    // handleReply lets an event through only when its id is in drafts_, which the unchecked id and
    // at() rely on.
    const std::string id = *platform::jsonString(event, "id");
    if (platform::jsonString(event, "type") == "draft_end") {
        auto onEnd = std::move(drafts_.at(id).onEnd);
        drafts_.erase(id);
        onEnd(platform::jsonString(event, "reason").value_or("ended"));
    } else if (auto text = platform::jsonString(event, "text")) {
        // Copied because more texts may follow, and because onText may withdraw its own draft and
        // so destroy the stored function while it runs.
        auto onText = drafts_.at(id).onText;
        onText(RecognizerMarkers::clean(*text, false));
    }
}

} // namespace marlet
