/*
 * Writes float audio whose format may change midway into one mono 16-bit WAV, kept in step with
 * host time. feed runs on the caller's thread: it finds or builds the Source for the chunk's
 * format, notes peaks and fills that Source's ring. On queue_, a timer drains ended sources and
 * then the current one through levelling, mixing and resampling into the writer. lock_ guards the
 * source pointers and the counts shared with feeding, while origin, padding and closed records
 * belong to queue_. stop ends the last source and closes the file.
 */
#include "meetings/capture/MeetingChannel.hpp"

#include "common/Log.hpp"
#include "platform/audio/Audio.hpp"
#include "platform/audio/AudioObjects.hpp"
#include "platform/audio/AudioPropertyAddress.hpp"
#include "platform/audio/PCMBuffer.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace marlet {

using platform::AudioFormat;
using platform::PCMBuffer;

// Everything tied to one input format. A change of format makes a new Source instead of altering
// this one, so samples of two formats never meet in one ring or converter. Feeding fills the ring
// and the peaks; the fields from anchored down are used on queue_ only.
struct MeetingChannel::Source {
    AudioFormat format;
    std::uint32_t channels = 1;
    double rate = 0;
    std::unique_ptr<FloatRing> ring;
    AudioFormat feedFormat;
    std::unique_ptr<platform::AudioConverter> converter;
    bool mixes = false;
    std::optional<double> firstHost; // under the channel lock
    std::int64_t received = 0;       // under the channel lock
    std::unique_ptr<std::atomic<float>[]> peaks;
    bool anchored = false;
    std::int64_t startFrame = 0;
    std::int32_t writtenPeak = 0;
    bool wrote = false;
    MeetingRunLevel level{std::nullopt, 1};

    bool takes(const AudioFormat& chunk) const {
        return chunk.channelCount == channels && chunk.sampleRate == rate;
    }
};

namespace {

// A failed exchange reloads seen, so the loop ends as soon as another thread has stored a peak at
// least as high. A NaN compares false and is never stored.
void raisePeak(std::atomic<float>& peak, float value) {
    float seen = peak.load(std::memory_order_relaxed);
    while (value > seen && !peak.compare_exchange_weak(seen, value, std::memory_order_relaxed)) {
    }
}

float decibelsOf(float value) {
    return static_cast<float>(MeetingRunLevel::decibels(value));
}

} // namespace

std::expected<std::shared_ptr<MeetingChannel::Source>, MeetingChannel::Error>
MeetingChannel::makeSource(const AudioFormat& format) {
    auto source = std::make_shared<Source>();
    source->format = format;
    source->channels = format.channelCount;
    source->rate = format.sampleRate;
    source->mixes = format.channelCount > mixAbove;
    // Above mixAbove channels, convert averages them itself, and the converter is then fed mono.
    source->feedFormat = source->mixes ? AudioFormat::standard(format.sampleRate, 1) : format;
    AudioFormat output{outputRate, 1, AudioFormat::Sample::int16, true};
    // Written as a negated comparison so that a NaN rate is rejected along with zero and negative
    // ones.
    if (format.channelCount == 0 || !(format.sampleRate > 0) || !source->feedFormat.isValid() ||
        !(source->converter = platform::AudioConverter::make(source->feedFormat, output))) {
        return std::unexpected(
            Error{"MeetingChannel", 1, "cannot build a converter from " + format.description()});
    }
    source->ring = std::make_unique<FloatRing>(source->channels, source->rate);
    source->peaks = std::make_unique<std::atomic<float>[]>(source->channels);
    for (std::uint32_t c = 0; c < source->channels; ++c) {
        source->peaks[c].store(0, std::memory_order_relaxed);
    }
    return source;
}

std::expected<std::shared_ptr<MeetingChannel>, MeetingChannel::Error>
MeetingChannel::create(std::string name, const std::filesystem::path& url, const AudioFormat& format) {
    // Built before the file, so that a format without a converter fails without creating one.
    auto source = makeSource(format);
    if (!source) {
        return std::unexpected(source.error());
    }
    auto writer = MeetingWAV::create(url, static_cast<int>(outputRate), 1);
    if (!writer) {
        return std::unexpected(Error{writer.error().domain, writer.error().code, writer.error().description});
    }
    return std::shared_ptr<MeetingChannel>(new MeetingChannel(std::move(name), std::move(*writer), *source));
}

MeetingChannel::MeetingChannel(std::string name, std::unique_ptr<MeetingWAV> writer,
                               std::shared_ptr<Source> source)
    : name_(std::move(name)),
      writer_(std::move(writer)), outputFormat_{outputRate, 1, AudioFormat::Sample::int16, true},
      queue_("marlet.meeting." + name_, platform::QualityOfService::utility), source_(std::move(source)) {}

MeetingChannel::~MeetingChannel() {
    if (timer_) {
        timer_->cancel();
    }
}

void MeetingChannel::startTimer() {
    // The timer holds the channel weakly and so does not keep it alive. The channel must already
    // be owned by a shared_ptr here, or shared_from_this throws.
    std::weak_ptr<MeetingChannel> weak = shared_from_this();
    timer_ = queue_.scheduleTimer(drainInterval, drainInterval, 0, [weak] {
        if (auto channel = weak.lock()) {
            channel->drain();
        }
    });
}

MeetingChannel::Fed MeetingChannel::feed(const float* samples, std::uint32_t frames,
                                         const AudioFormat& format, double hostTime) {
    bool started = false;
    const std::shared_ptr<Source> source = admit(format, frames, hostTime, started);
    if (!source) {
        return Fed::refused;
    }
    std::size_t count = static_cast<std::size_t>(frames) * source->channels;
    float loudest = 0;
    for (std::size_t i = 0; i < count; ++i) {
        float magnitude = std::fabs(samples[i]);
        // Samples are interleaved, so the remainder is the channel: with 2 channels, sample 5
        // belongs to channel 1.
        raisePeak(source->peaks[i % source->channels], magnitude);
        loudest = std::max(loudest, magnitude);
    }
    raisePeak(rawPeak_, loudest);
    source->ring->write(samples, count);
    return started ? Fed::startedSource : Fed::kept;
}

std::shared_ptr<MeetingChannel::Source> MeetingChannel::admit(const AudioFormat& format, std::uint32_t frames,
                                                              double hostTime, bool& started) {
    std::unique_lock held(lock_);
    if (!source_->takes(format)) {
        // Built here, on the feeding thread, so that the chunk is kept: a format changes seldom (at
        // the start when the device reported another, after a device change), and the tap thread
        // is not the device's own.
        held.unlock();
        auto made = makeSource(format);
        held.lock();
        // Checked again because the lock was free during the build: another caller may have
        // installed a fitting source meanwhile, and then this one is discarded.
        if (!source_->takes(format)) {
            if (!made) {
                mismatched_ += frames;
                return nullptr;
            }
            adopt(std::move(*made));
            started = true;
        }
    }
    // The host time of the first chunk is what anchor later uses to place this source in the file.
    if (!source_->firstHost) {
        source_->firstHost = hostTime;
    }
    source_->received += frames;
    return source_;
}

// The caller holds lock_: source_ is empty between the two moves. The replaced source waits in
// ended_ because its ring may still hold samples for the next drain.
void MeetingChannel::adopt(std::shared_ptr<Source> source) {
    ended_.push_back(std::move(source_));
    source_ = std::move(source);
}

std::shared_ptr<MeetingChannel::Source> MeetingChannel::currentSource() const {
    std::lock_guard held(lock_);
    return source_;
}

std::int64_t MeetingChannel::received() const {
    std::lock_guard held(lock_);
    return source_->received;
}

std::int64_t MeetingChannel::mismatched() const {
    std::lock_guard held(lock_);
    return mismatched_;
}

// The first origin wins, whether it comes from here or from anchor. One set before any audio is
// drained makes the file begin at that time, with silence up to the first chunk.
void MeetingChannel::setOriginIfUnset(double hostTime) {
    queue_.sync([&] {
        if (!originHost_) {
            originHost_ = hostTime;
        }
    });
}

std::optional<double> MeetingChannel::originHost() {
    return queue_.syncValue([&] { return originHost_; });
}

std::vector<MeetingChannel::Part> MeetingChannel::closed() {
    return queue_.syncValue([&] { return closed_; });
}

std::int64_t MeetingChannel::paddedFrames() {
    return queue_.syncValue([&] { return paddedFrames_; });
}

void MeetingChannel::setOnGap(std::function<void(std::int64_t, std::int64_t)> onGap) {
    queue_.sync([&] { onGap_ = std::move(onGap); });
}

// Its level is matched against the baseline known by now: the sources before it have ended.
void MeetingChannel::anchor(Source& source) {
    source.anchored = true;
    source.level = MeetingRunLevel(baseline_, source.rate);
    std::optional<double> firstHost;
    {
        std::lock_guard held(lock_);
        firstHost = source.firstHost;
    }
    if (firstHost) {
        std::int64_t fileFrames = writer_->frames();
        // With no origin given, it is placed so that this source starts exactly at the current end
        // of the file and needs no padding.
        if (!originHost_) {
            originHost_ = *firstHost - static_cast<double>(fileFrames) / outputRate;
        }
        // If outputRate were 16000, an origin of 100.0 s and a first chunk at 102.5 s would expect
        // frame 40000; with 32000 frames written, 8000 zeros are added. A source that is due
        // earlier than the file's end gets no padding and nothing is cut.
        auto expected = static_cast<std::int64_t>(std::round((*firstHost - *originHost_) * outputRate));
        std::int64_t gap = expected - fileFrames;
        if (gap >= 1) {
            paddedFrames_ += gap;
            // Silence goes out in pieces of at most gapPiece frames, so a long gap needs no long
            // buffer.
            zeros_.assign(static_cast<std::size_t>(gapPiece), 0);
            for (std::int64_t left = gap; left > 0; left -= gapPiece) {
                writer_->append(std::span(zeros_).first(static_cast<std::size_t>(std::min(left, gapPiece))));
            }
            if (onGap_) {
                onGap_(gap, writer_->frames());
            }
        }
    }
    // Read after the padding, so the part's record does not count the silence before it.
    source.startFrame = writer_->frames();
}

void MeetingChannel::drain() {
    std::vector<std::shared_ptr<Source>> ended;
    std::shared_ptr<Source> current;
    {
        // Only the pointers are taken under the lock; converting and writing happen without it, so
        // feeding does not wait for them.
        std::lock_guard held(lock_);
        ended.swap(ended_);
        current = source_;
    }
    // Ended sources go first, in the order they were replaced, which keeps the file in capture
    // order.
    for (const auto& source : ended) {
        drain(*source);
        end(*source);
    }
    drain(*current);
}

void MeetingChannel::drain(Source& source) {
    source.ring->takeAll(drained_);
    // A source that has delivered nothing stays unanchored, so it adds no padding and sets no
    // baseline.
    if (drained_.empty()) {
        return;
    }
    if (!source.anchored) {
        anchor(source);
    }
    std::int64_t frames = static_cast<std::int64_t>(drained_.size() / source.channels);
    for (std::int64_t f = 0; f < frames; ++f) {
        float* frame = drained_.data() + f * source.channels;
        float sum = 0;
        for (std::uint32_t c = 0; c < source.channels; ++c) {
            sum += frame[c];
        }
        // The level follows the mean of the channels, and its one gain is applied to all of them,
        // which keeps their balance.
        float gain = source.level.process(sum / static_cast<float>(source.channels));
        if (gain != 1) {
            for (std::uint32_t c = 0; c < source.channels; ++c) {
                frame[c] *= gain;
            }
        }
    }
    convert(source, frames);
}

void MeetingChannel::end(Source& source) {
    // The flush comes first because it can still append frames, which the record's endFrame and
    // writtenPeak must include.
    finish(source);
    closeRecord(source);
    // Only the first source that had audio sets the baseline; anchor matches the later ones to it.
    if (!firstRunOver_ && source.anchored) {
        firstRunOver_ = true;
        baseline_ = source.level.baselineCandidate();
    }
}

void MeetingChannel::convert(Source& source, std::int64_t frames) {
    auto input = PCMBuffer::make(source.feedFormat, static_cast<std::uint32_t>(frames));
    if (!input) {
        return;
    }
    if (source.mixes) {
        std::vector<float> mono(static_cast<std::size_t>(frames));
        for (std::int64_t f = 0; f < frames; ++f) {
            float sum = 0;
            for (std::uint32_t c = 0; c < source.channels; ++c) {
                // drained_ already carries the gain applied by drain.
                sum += drained_[static_cast<std::size_t>(f) * source.channels + c];
            }
            mono[static_cast<std::size_t>(f)] = sum / static_cast<float>(source.channels);
        }
        input->assign(mono.data(), static_cast<std::uint32_t>(frames));
    } else {
        input->assign(drained_.data(), static_cast<std::uint32_t>(frames));
    }
    // The resampled length plus spare room for frames the converter held back earlier: if
    // outputRate were 16000, 4800 frames at 48000 would give 1600 + outputRoom.
    auto room =
        static_cast<std::uint32_t>(static_cast<double>(frames) * outputRate / source.feedFormat.sampleRate) +
        outputRoom;
    bool handedOver = false;
    write(source, room,
          [&](std::uint32_t, platform::AudioConverter::InputStatus& status) -> const PCMBuffer* {
              // The block is handed over once. A second request is answered with noDataNow and not
              // endOfStream, because the same converter goes on with the next block.
              if (handedOver) {
                  status = platform::AudioConverter::InputStatus::noDataNow;
                  return nullptr;
              }
              handedOver = true;
              status = platform::AudioConverter::InputStatus::haveData;
              return &*input;
          });
}

// The resampler holds the last few milliseconds of a block back for the next one, since the filter
// needs what follows them; a source that ends has no next block, so they are let out.
void MeetingChannel::finish(Source& source) {
    write(source, outputRoom,
          [](std::uint32_t, platform::AudioConverter::InputStatus& status) -> const PCMBuffer* {
              status = platform::AudioConverter::InputStatus::endOfStream;
              return nullptr;
          });
}

void MeetingChannel::write(Source& source, std::uint32_t room,
                           const platform::AudioConverter::InputBlock& input) {
    auto output = PCMBuffer::make(outputFormat_, room);
    if (!output) {
        return;
    }
    // Offers the converter the whole buffer; after the conversion the length is read back as the
    // frames it produced.
    output->setFrameLength(room);
    auto result = source.converter->convert(*output, input);
    if (!result || *result == platform::AudioConverter::OutputStatus::error) {
        Log::write("meeting/" + name_ + ": converter failed - " +
                   (result ? std::string("the converter answered an error") : result.error().description()));
        return;
    }
    std::uint32_t produced = output->frameLength();
    if (produced == 0) {
        return;
    }
    const std::int16_t* samples = output->int16ChannelData(0);
    for (std::uint32_t i = 0; i < produced; ++i) {
        // Kept in 32 bits because the magnitude of -32768 does not fit into 16.
        source.writtenPeak =
            std::max<std::int32_t>(source.writtenPeak, std::abs(static_cast<std::int32_t>(samples[i])));
    }
    source.wrote = true;
    writer_->append(std::span(samples, produced));
    checkOverload();
}

void MeetingChannel::checkOverload() {
    // Warns once per channel, and only when enough has been written for the clipped share to mean
    // something.
    if (clipWarned_ || writer_->duration() < overloadSeconds || writer_->clippedFraction() < overloadShare) {
        return;
    }
    clipWarned_ = true;
    char line[256];
    // snprintf cuts a line that is too long for the buffer. A volume that cannot be read appears
    // as -1%.
    std::snprintf(
        line, sizeof line,
        "⚠ MEETING/%s: overload, %.2f%% of samples clipped - recognition will suffer. Turn the speakers "
        "down or use headphones; input volume now %.0f%%",
        name_.c_str(), writer_->clippedFraction() * 100, inputVolumePercent());
    Log::write(line);
}

void MeetingChannel::closeRecord(Source& source) {
    // A source that wrote nothing leaves no record; clearing the flag at the end keeps a second
    // call from adding another.
    if (!source.wrote) {
        return;
    }
    Part part;
    part.rate = static_cast<int>(source.rate);
    part.channels = source.channels;
    part.mixed = source.mixes;
    part.startFrame = source.startFrame;
    part.endFrame = writer_->frames();
    for (std::uint32_t c = 0; c < source.channels; ++c) {
        part.rawPeaks.push_back(source.peaks[c].load(std::memory_order_relaxed));
    }
    // Full scale is 32768, so a sample of -32768 gives exactly 1.0 and 32767 slightly less.
    part.writtenPeak = static_cast<float>(source.writtenPeak) / 32768.0f;
    if (auto floor = source.level.floor()) {
        part.floorDB = decibelsOf(*floor);
    }
    part.gainDB = decibelsOf(source.level.gain());
    part.gainLimited = source.level.limited();
    closed_.push_back(std::move(part));
    source.wrote = false;
}

std::expected<void, MeetingChannel::Error> MeetingChannel::replaceSource(const AudioFormat& format) {
    // Built before anything is touched, so a failure leaves the present source running.
    auto fresh = makeSource(format);
    if (!fresh) {
        return std::unexpected(fresh.error());
    }
    queue_.sync([&] {
        {
            std::lock_guard held(lock_);
            adopt(std::move(*fresh));
        }
        // Drained at once, so on return the old source has been flushed and its record closed.
        drain();
    });
    return {};
}

double MeetingChannel::stop() {
    if (timer_) {
        timer_->cancel();
        timer_.reset();
    }
    std::int64_t lost = 0;
    // Runs on queue_ after the timer is cancelled. The last samples are drained, then the
    // resampler is flushed and the record closed, and only then the file, since each of these
    // steps may still need the writer.
    queue_.sync([&] {
        drain();
        auto current = currentSource();
        end(*current);
        lost = current->ring->droppedFrames();
        writer_->close();
    });
    if (lost > 0) {
        Log::write("⚠ meeting/" + name_ + ": lost " + std::to_string(lost) +
                   " frames - the recording thread could not keep up with capture");
    }
    return writer_->duration();
}

double MeetingChannel::inputVolumePercent() {
    auto& objects = platform::Audio::current().objects();
    auto device = objects.uint32Property(
        platform::AudioObject::system,
        {platform::AudioSelector::defaultInputDevice, platform::AudioScope::global, platform::mainElement});
    // -1 stands for no default input device, and below also for a volume that is missing or not
    // finite.
    if (!device || *device == platform::AudioObject::unknown) {
        return -1;
    }
    auto volume = objects.float32Property(
        *device, {platform::AudioSelector::volumeScalar, platform::AudioScope::input, platform::mainElement});
    return volume && std::isfinite(*volume) ? static_cast<double>(*volume) * 100 : -1;
}

} // namespace marlet
