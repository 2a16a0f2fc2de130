#pragma once

#include <functional>

namespace marlet {

// What the process that owns the runtime does at quit, in this order: gives back a leased
// pasteboard, ends audio ducking, shuts the worker down, stops the peer guard and the input tap,
// stops the recorder and deletes held recordings, stops speaker-separation tools, flushes the
// statistics, says whether keep-awake holds (a hold stays), closes quick-action, screen-reply and
// result-window work, stops the Whisper server and the correction server, and marks a clean
// shutdown. Each step is its owner's operation; a test gives its own.
struct SharedCleanup {
    std::function<bool()> abandonClipboardLease;
    std::function<void()> endAudioDucking;
    std::function<void()> shutDownWorker;
    std::function<void()> stopPeerGuard;
    std::function<void()> stopInputTap;
    std::function<void()> stopRecorder;
    std::function<void()> removeHeldRecordings;
    std::function<void()> stopVoiceSplitter;
    std::function<void()> writeMonthlyStats;
    std::function<void()> flushLayoutStats;
    std::function<void()> noteStayAwake;
    std::function<void()> cancelQuickActions;
    std::function<void()> cancelScreenReply;
    std::function<void()> dismissResultWindow;
    std::function<void()> stopWhisperServer;
    std::function<void()> stopCorrector;
    std::function<void()> markCleanShutdown;

    static SharedCleanup live();
    void run() const;
};

} // namespace marlet
