// libFuzzer target: the command line takes any arguments (split at NUL bytes) without crashing;
// an error is one line, and a run's options are in range.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "CommandLine.h"

// Parses the arguments once and aborts when the outcome breaks a promise, which libFuzzer reports
// as a crash.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // One empty argument exists from the start, so back() is valid and empty input still yields an
    // argument. The bytes a, NUL, b give "a" and "b"; a NUL at the end adds an empty argument.
    std::vector<std::string> args(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.emplace_back();
        } else {
            args.back() += static_cast<char>(data[i]);
        }
    }
    CommandLine line;
    switch (line.parse(args)) {
        case CommandLine::Outcome::Error:
            if (line.getError().empty() || line.getError().find('\n') != std::string::npos) {
                std::abort();
            }
            break;
        case CommandLine::Outcome::Run: {
            const qe::AppConfig& config = line.getConfig();
            if (config.width < 1 || config.height < 1 || config.fixedDt < 0.0 || config.fixedDt > 1.0 ||
                config.frames < -1) {
                std::abort();
            }
            for (const qe::AppConfig::Screenshot& shot : config.screenshots) {
                // Frames count from 0, so a run of 10 frames allows screenshots at 0 to 9. A count
                // of -1 sets no upper limit.
                if (shot.frame < 0 || shot.path.empty() || (config.frames >= 0 && shot.frame >= config.frames)) {
                    std::abort();
                }
            }
            break;
        }
        case CommandLine::Outcome::Help:
        case CommandLine::Outcome::Version:
            break;
    }
    return 0;
}
