/*
 * Records a microphone on two sides: the owner prepares, starts and stops, while the sample queue
 * receives buffers, converts them to the file's format, writes them and measures their level. The
 * lock guards only the flags, the level and the time of the last sample, which both sides use. The
 * writer and converter have no lock: the owner makes the writer before the session starts, the
 * queue uses both while capturing, and stop() tears them down on that queue. A failed write ends
 * writing for the rest of the capture, and the level then reads as silence.
 */
#include "audio/SelectedMicrophoneRecorder.hpp"

#include "audio/CaptureErrors.hpp"
#include "audio/CapturedPCM.hpp"
#include "audio/DictationPCMConversion.hpp"
#include "common/Log.hpp"
#include "platform/audio/CaptureDevice.hpp"
#include "platform/audio/CaptureDeviceInput.hpp"
#include "platform/audio/CaptureSession.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/DispatchQueue.hpp"

#include <cmath>

namespace marlet {

using platform::AudioError;
using platform::PCMBuffer;

namespace {

// Adapts the platform's session to the interface and shares ownership of it.
class PlatformCaptureSession final : public SelectedMicrophoneCaptureSession {
public:
    explicit PlatformCaptureSession(std::shared_ptr<platform::CaptureSession> session)
        : session_(std::move(session)) {}
    bool isRunning() const override { return session_->isRunning(); }
    void startRunning() override { session_->startRunning(); }
    void stopRunning() override { session_->stopRunning(); }

private:
    std::shared_ptr<platform::CaptureSession> session_;
};

double uptime() {
    return platform::Clock::active().uptime();
}

} // namespace

std::shared_ptr<SelectedMicrophoneRecorder>
SelectedMicrophoneRecorder::make(std::filesystem::path url, platform::AudioSettings settings,
                                 DictationMicrophone input, TimingMark mark, SessionFactory makeSession) {
    return std::make_shared<SelectedMicrophoneRecorder>(std::move(url), std::move(settings), std::move(input),
                                                        std::move(mark), std::move(makeSession));
}

SelectedMicrophoneRecorder::SelectedMicrophoneRecorder(std::filesystem::path url,
                                                       platform::AudioSettings settings,
                                                       DictationMicrophone input, TimingMark mark,
                                                       SessionFactory makeSession)
    : makeSession_(std::move(makeSession)),
      queue_(std::make_unique<platform::DispatchQueue>(std::string(queueLabel),
                                                       platform::QualityOfService::userInitiated)),
      url_(std::move(url)), settings_(std::move(settings)), input_(std::move(input)), mark_(std::move(mark)),
      latestSampleAt_(uptime()) {}

// Stops a session that is still running, but does not drain the converter; that is the work of
// stop().
SelectedMicrophoneRecorder::~SelectedMicrophoneRecorder() {
    if (session_ && session_->isRunning()) {
        session_->stopRunning();
    }
}

const platform::AudioSettings& SelectedMicrophoneRecorder::captureOutputSettings() {
    static const platform::AudioSettings settings{
        platform::AudioSettings::linearPCM, 16000.0, 1, 32, true, std::nullopt, true};
    return settings;
}

bool SelectedMicrophoneRecorder::isRecording() const {
    std::lock_guard guard(lock_);
    return capturing_;
}

// Allows a longer gap than averagePower does. Half a second after the last measured buffer the
// level already reads -160, yet input still counts as live, so the route watchdog does not rebuild
// over a short pause. A failed write ends both at once.
std::optional<bool> SelectedMicrophoneRecorder::hasLiveInput() const {
    std::lock_guard guard(lock_);
    return !writeFailed_ && uptime() - latestSampleAt_ <= liveInputHold;
}

bool SelectedMicrophoneRecorder::finalizedCleanly() const {
    std::lock_guard guard(lock_);
    return !finalizationFailed_;
}

float SelectedMicrophoneRecorder::averagePower(int) const {
    std::lock_guard guard(lock_);
    return writeFailed_ || uptime() - latestSampleAt_ > levelHold ? silence : db_;
}

std::expected<void, AudioError> SelectedMicrophoneRecorder::makeWriter() {
    auto writer = platform::AudioFile::forWriting(url_, settings_, platform::AudioFile::Creation::reserved);
    if (!writer) {
        return std::unexpected(writer.error());
    }
    writer_.emplace(std::move(*writer));
    return {};
}

// May be called again without harm, since an existing writer is kept. record() makes the writer
// itself if this was not called.
bool SelectedMicrophoneRecorder::prepareToRecord() {
    if (!writer_) {
        if (auto made = makeWriter(); !made) {
            Log::write("audio: selected microphone file preparation failed: " + made.error().description());
            return false;
        }
    }
    return true;
}

// Builds the session for the chosen device, with this object as the delegate on the sample queue.
// The delegate is a weak pointer to this object, so the recorder must be owned by a shared
// pointer, as make() arranges; otherwise that pointer is empty.
std::expected<std::shared_ptr<SelectedMicrophoneCaptureSession>, AudioError>
SelectedMicrophoneRecorder::makePlatformSession() {
    auto device = platform::CaptureDevice::device(input_.uid);
    if (!device) {
        return std::unexpected(CaptureErrors::microphone(CaptureErrors::Microphone::noDevice));
    }
    auto deviceInput = platform::CaptureDeviceInput::make(*device);
    if (!deviceInput) {
        return std::unexpected(deviceInput.error());
    }
    auto output = platform::CaptureAudioDataOutput::make();
    output->setAudioSettings(captureOutputSettings());
    output->setSampleBufferDelegate(weak_from_this(), queue_.get());
    auto session = platform::CaptureSession::make();
    session->beginConfiguration();
    // Both are tested before either is added, so a refusal leaves no half-built session, and the
    // configuration is committed in both cases to match its beginning.
    const bool accepted = session->canAddInput(**deviceInput) && session->canAddOutput(*output);
    if (accepted) {
        session->addInput(*deviceInput);
        session->addOutput(output);
    }
    session->commitConfiguration();
    if (!accepted) {
        output->setSampleBufferDelegate({}, nullptr);
        return std::unexpected(CaptureErrors::microphone(CaptureErrors::Microphone::sessionRefused));
    }
    // Kept so that stop() can detach the delegate.
    output_ = std::move(output);
    return std::make_shared<PlatformCaptureSession>(std::move(session));
}

// Makes whatever is still missing, the writer and then the session, and starts. When it fails,
// what was made stays in place until stop().
bool SelectedMicrophoneRecorder::record() {
    if (!writer_) {
        if (auto made = makeWriter(); !made) {
            Log::write("audio: selected microphone file preparation failed: " + made.error().description());
            return false;
        }
    }
    if (!session_) {
        auto session = makeSession_ ? makeSession_() : makePlatformSession();
        if (!session) {
            Log::write("audio: selected microphone acquisition failed: " + session.error().description());
            return false;
        }
        session_ = std::move(*session);
    }
    mark_("session", platform::Clock::active().now());
    {
        // The flags must be set before the session starts: buffers may arrive before startRunning
        // returns, and handleSampleBuffer drops them while capturing_ is false. The fresh time
        // gives the device a full 0.8 seconds to deliver before it stops counting as live.
        std::lock_guard guard(lock_);
        capturing_ = true;
        writeFailed_ = false;
        db_ = silence;
        latestSampleAt_ = uptime();
    }
    session_->startRunning();
    mark_("mic-running", platform::Clock::active().now());
    if (session_->isRunning()) {
        return true;
    }
    std::lock_guard guard(lock_);
    capturing_ = false;
    return false;
}

// The order matters: the session stops delivering, then the writer is finalized on the sample
// queue, where it cannot collide with a buffer being written. Waiting for that work also keeps
// this object valid for it.
void SelectedMicrophoneRecorder::stop() {
    if (session_ && session_->isRunning()) {
        session_->stopRunning();
    }
    queue_->sync([this] { finalizeWriter(); });
    {
        // Cleared only after finalization, so buffers handled before it are still written. One
        // that comes later finds no writer and is dropped.
        std::lock_guard guard(lock_);
        capturing_ = false;
    }
    if (output_) {
        output_->setSampleBufferDelegate({}, nullptr);
        output_.reset();
    }
    session_.reset();
}

// The flush comes first because it writes into the file. If it fails, the failure is kept for
// finalizedCleanly() and logged, and the writer is still released, leaving the audio written so
// far.
void SelectedMicrophoneRecorder::finalizeWriter() {
    if (auto flushed = flushConverter(); !flushed) {
        {
            std::lock_guard guard(lock_);
            finalizationFailed_ = true;
        }
        Log::write("audio: converter finalization failed; captured file retained: " +
                   flushed.error().description());
    }
    writer_.reset();
    converter_.reset();
    conversionFormat_.reset();
}

// Needs a writer; each caller makes sure of one first.
platform::AudioFormat SelectedMicrophoneRecorder::processingFormat() const {
    return writer_->processingFormat();
}

// Writes the frames the converter still holds, at the end of the capture or when the input format
// changes. Without a writer there is nothing to do, and that counts as success.
std::expected<void, AudioError> SelectedMicrophoneRecorder::flushConverter() {
    if (!writer_) {
        return {};
    }
    auto drained = DictationPCMConversion::flush(converter_, processingFormat());
    if (!drained) {
        return std::unexpected(drained.error());
    }
    for (const auto& buffer : *drained) {
        if (auto written = writer_->write(*buffer); !written) {
            return written;
        }
    }
    conversionFormat_.reset();
    return {};
}

void SelectedMicrophoneRecorder::didOutput(const platform::SampleBuffer& buffer) {
    handleSampleBuffer(buffer);
}

// The lock is held only to look at the flags, so level and state queries do not wait for
// conversion or disk. A buffer that cannot be read is skipped without renewing the sample time, so
// a long run of them makes the input count as not live.
void SelectedMicrophoneRecorder::handleSampleBuffer(const platform::SampleBuffer& buffer) {
    {
        std::lock_guard guard(lock_);
        if (!capturing_ || writeFailed_) {
            return;
        }
    }
    if (!writer_) {
        return;
    }
    auto samples = CapturedPCM::read(buffer);
    if (!samples) {
        return;
    }
    auto converted = convertAndWrite(std::make_shared<const PCMBuffer>(std::move(*samples)));
    if (!converted) {
        {
            std::lock_guard guard(lock_);
            writeFailed_ = true;
            db_ = silence;
        }
        Log::write("audio: selected microphone buffer write failed: " + converted.error().description());
        return;
    }
    if (*converted) {
        measure(**converted);
    }
}

// The converted buffer, or none when it held no frames.
std::expected<std::shared_ptr<const PCMBuffer>, AudioError>
SelectedMicrophoneRecorder::convertAndWrite(const std::shared_ptr<const PCMBuffer>& buffer) {
    // When the device changes format mid-capture, the frames held from the old format must reach
    // the file before any of the new, or the audio would lose them or fall out of order.
    if (conversionFormat_ && !(*conversionFormat_ == buffer->format())) {
        if (auto flushed = flushConverter(); !flushed) {
            return std::unexpected(flushed.error());
        }
    }
    auto converted =
        DictationPCMConversion::convert(buffer, processingFormat(), converter_, conversionFormat_);
    if (!converted) {
        return std::unexpected(converted.error());
    }
    // A converter may take in input without giving frames yet. That is success with a null
    // pointer, and the caller then skips measuring.
    if ((*converted)->frameLength() == 0) {
        return nullptr;
    }
    if (auto written = writer_->write(**converted); !written) {
        return std::unexpected(written.error());
    }
    return *converted;
}

// Takes ten times the logarithm of the mean square as the level: samples all at 0.1 give a mean of
// 0.01 and so -20 dB, above the voice level of -50. A sum of zero is given as -160, which avoids
// the logarithm of zero.
void SelectedMicrophoneRecorder::measure(const PCMBuffer& converted) {
    const float* channel = converted.floatChannelData(0);
    if (!channel) {
        return;
    }
    const std::uint32_t frames = converted.frameLength();
    float sum = 0;
    for (std::uint32_t i = 0; i < frames; ++i) {
        sum += channel[i] * channel[i];
    }
    const float level = sum > 0 && frames > 0 ? 10 * std::log10(sum / static_cast<float>(frames)) : silence;
    {
        // Buffers of pure zeros renew the time as well, so a muted but delivering microphone still
        // counts as live.
        std::lock_guard guard(lock_);
        db_ = level;
        latestSampleAt_ = uptime();
    }
    const platform::Date now = platform::Clock::active().now();
    // Sent for every measured buffer, not just the first, and outside the lock so that the
    // callback may query the recorder.
    mark_("first-audio", now);
    if (level > voiceLevel) {
        mark_("first-voice", now);
    }
}

} // namespace marlet
