#pragma once

#include <nlohmann/json.hpp>

namespace marlet::standins::sherpa {

// What the library was asked, for tests to read back: when MARLET_SHERPA_STANDIN_JOURNAL names a
// file, every recogniser creation (with the whole configuration received and its outcome), every
// recogniser destruction and every decode (with its sample rate and count) appends one JSON object
// on a line of its own, e.g.
//   {"call":"SherpaOnnxDecodeOfflineStream","sample_rate":16000,"samples":48000}
class CallJournal {
public:
    static constexpr const char* variable = "MARLET_SHERPA_STANDIN_JOURNAL";

    static void write(const nlohmann::json& entry);
};

} // namespace marlet::standins::sherpa
