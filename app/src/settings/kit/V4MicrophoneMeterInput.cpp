/*
 * Captures the selected dictation microphone and turns its buffers into meter levels. open() finds
 * the microphone, lets make() wire device, session and output, starts the session and returns a
 * close operation that owns the capture. From then on didOutput() runs on the samples queue, works
 * out one level per buffer and posts it to the main queue, where the receiver is called.
 */
#include "settings/kit/V4MicrophoneMeterInput.hpp"

#include "audio/CapturedPCM.hpp"
#include "audio/DictationMicrophones.hpp"
#include "common/Log.hpp"
#include "platform/audio/CaptureDevice.hpp"
#include "platform/audio/CaptureDeviceInput.hpp"
#include "platform/audio/CaptureSession.hpp"
#include "platform/runtime/DispatchQueue.hpp"

#include <algorithm>
#include <cmath>

namespace marlet {
namespace {

platform::AudioError meterError(V4MicrophoneMeterInput::Failure failure) {
    return {std::string(V4MicrophoneMeterInput::errorDomain), static_cast<std::int64_t>(failure), {}};
}

// Mono 32-bit float, non-interleaved, at the device's own rate.
platform::AudioSettings meterOutputSettings() {
    // didOutput() reads channel 0 as floats, so the format and that reading have to change
    // together.
    return {.formatID = platform::AudioSettings::linearPCM,
            .sampleRate = std::nullopt,
            .numberOfChannels = 1,
            .bitDepth = 32,
            .isFloat = true,
            .isBigEndian = std::nullopt,
            .isNonInterleaved = true};
}

} // namespace

V4MicrophoneMeterInput::V4MicrophoneMeterInput(Receive receive)
    : session_(platform::CaptureSession::make()), output_(platform::CaptureAudioDataOutput::make()),
      samplesQueue_(std::make_unique<platform::DispatchQueue>(std::string(queueLabel),
                                                              platform::QualityOfService::defaultQoS)),
      receive_(std::move(receive)) {}

V4MicrophoneMeterInput::~V4MicrophoneMeterInput() {
    detach();
}

// Runs twice when the capture is closed and then destroyed; the second time the session is no
// longer running and is not stopped again.
void V4MicrophoneMeterInput::detach() {
    output_->setSampleBufferDelegate({}, nullptr);
    if (session_->isRunning()) {
        session_->stopRunning();
    }
}

std::expected<std::shared_ptr<V4MicrophoneMeterInput>, platform::AudioError>
V4MicrophoneMeterInput::make(const std::string& deviceUID, Receive receive) {
    // Has to be owned by a shared_ptr before weak_from_this() is used for the delegate below.
    auto input = std::make_shared<V4MicrophoneMeterInput>(std::move(receive));
    auto device = platform::CaptureDevice::device(deviceUID);
    if (!device) {
        return std::unexpected(meterError(Failure::noDevice));
    }
    auto deviceInput = platform::CaptureDeviceInput::make(*device);
    if (!deviceInput) {
        return std::unexpected(deviceInput.error());
    }
    input->output_->setAudioSettings(meterOutputSettings());
    input->output_->setSampleBufferDelegate(input->weak_from_this(), input->samplesQueue_.get());
    auto& session = *input->session_;
    session.beginConfiguration();
    // Both are asked before either is added, so a refusal leaves the session without a half-made
    // setup. The commit follows in both cases, to match the begin.
    const bool accepted = session.canAddInput(**deviceInput) && session.canAddOutput(*input->output_);
    if (accepted) {
        session.addInput(*deviceInput);
        session.addOutput(input->output_);
    }
    session.commitConfiguration();
    if (!accepted) {
        return std::unexpected(meterError(Failure::sessionRefused));
    }
    return input;
}

std::expected<V4MicrophoneMeterInput::Close, platform::AudioError>
V4MicrophoneMeterInput::open(Receive receive) {
    auto microphone = DictationMicrophones::shared().selectedMicrophone();
    if (!microphone) {
        return std::unexpected(meterError(Failure::noMicrophone));
    }
    auto input = make(microphone->uid, std::move(receive));
    if (!input) {
        return std::unexpected(input.error());
    }
    (*input)->session_->startRunning();
    // Returning here drops the only owner, and the destructor detaches the output.
    if (!(*input)->session_->isRunning()) {
        return std::unexpected(meterError(Failure::notRunning));
    }
    // If the operation is destroyed without being called, the destructor still stops the session.
    return [input = std::move(*input)] { input->detach(); };
}

float V4MicrophoneMeterInput::level(float rms) {
    // The negated comparison catches NaN as well as zero. Further down, an rms of 0.1 is -20 dB,
    // which gives 0.6^1.4, about 0.49; an rms above 1 ends at 1.
    if (!(rms > 0.0f) || !std::isfinite(rms)) {
        return 0.0f;
    }
    float decibels = 20.0f * std::log10(rms);
    if (decibels <= -50.0f) {
        return 0.0f;
    }
    return std::clamp(std::pow((decibels + 50.0f) / 50.0f, 1.4f), 0.0f, 1.0f);
}

void V4MicrophoneMeterInput::didOutput(const platform::SampleBuffer& buffer) {
    auto samples = CapturedPCM::read(buffer);
    if (!samples || !samples->floatChannelData(0)) {
        return;
    }
    const std::uint32_t count = samples->frameLength();
    float sum = 0.0f;
    for (std::uint32_t i = 0; i < count; ++i) {
        const float x = samples->sample(0, i);
        sum += x * x;
    }
    // An empty buffer divides 0 by 0, and level() turns the resulting NaN into 0.
    const float value = level(std::sqrt(sum / static_cast<float>(count)));
    if (!receivedFirstBuffer_) {
        receivedFirstBuffer_ = true;
        Log::write("settings: microphone meter receiving audio buffers");
    }
    // The receiver is copied into the block, so a level still waiting on the main queue does not
    // need this object alive.
    platform::DispatchQueue::main().async([receive = receive_, value] { receive(value); });
}

} // namespace marlet
