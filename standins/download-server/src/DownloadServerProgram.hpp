#pragma once

namespace marlet::standins::download {

// download-server --root DIR --port <P|0> [--cert PEM --key PEM] [--script FILE]: prints
// "listening <port>" once it accepts connections and serves until SIGTERM or SIGINT.
int runDownloadServer(int argc, const char* const* argv);

} // namespace marlet::standins::download
