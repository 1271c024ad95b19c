// libFuzzer target: the score server's checks of a submission take any bytes without crashing or
// hanging. The input's first line is the claim (X-Quintavo-Score), the rest the body, gzip when
// it starts with gzip's magic; a name check runs on the claim line too. What passes names a
// board the API reads back, frames within the limits, and a whole number claim.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "Gzip.h"
#include "Limits.h"
#include "PlayerName.h"
#include "Submission.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t newline = input.find('\n');
    const std::string claim = input.substr(0, newline);
    std::string body = newline == std::string::npos ? std::string() : input.substr(newline + 1);

    std::string name;
    std::string reason;
    if (PlayerName::check(claim, name, reason) && (name.empty() || name.size() > 80)) {
        std::abort();
    }

    if (body.size() >= 2 && static_cast<unsigned char>(body[0]) == 0x1f && static_cast<unsigned char>(body[1]) == 0x8b) {
        std::string text;
        bool overLimit = false;
        // A small limit: the fuzzer's inputs are small, and the bound itself is what is checked.
        if (!Gzip::decompress(body, 1 << 20, text, reason, overLimit)) {
            return 0;
        }
        if (text.size() > (1 << 20)) {
            std::abort();
        }
        body = text;
    }
    const Submission::Result result = Submission::check(body, claim);
    if (result.status == 0) {
        if (!Submission::isBoardName(result.board) || result.frames == 0 || result.frames > Limits::MAX_FRAMES ||
            result.claimed < 0 || result.claimed > Limits::MAX_SCORE || result.seedGeneral < 0 ||
            result.seedBoard < 0) {
            std::abort();
        }
    } else if ((result.status != 400 && result.status != 422) || result.reason.empty() ||
               result.reason.find('\n') != std::string::npos) {
        std::abort();
    }
    return 0;
}
