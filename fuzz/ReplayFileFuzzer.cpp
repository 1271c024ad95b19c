// libFuzzer target: the replay parser takes any text without crashing or hanging. What it
// accepts holds only whole frames with sane times, in frame order, typed text that is UTF-8
// and bounded, and written out again
// (as the recorder writes) it reads back to the same values.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ReplayFile.h"
#include "qe/QuotedText.h"

namespace {

using Kind = qe::InputQueue::Kind;

// Rebuilds the text in a replay file's order: the header, then for each frame its actions followed
// by its frame time. One cursor walks the actions and never goes back, so they must be in frame
// order: with actions on frames 0, 0 and 2, frame 0 writes two, frame 1 none and frame 2 the last.
// An action past the last frame time would be left out; the fuzz target rules that out before it
// calls this.
std::string writeBack(const ReplayFile& file) {
    std::string text;
    ReplayFile::writeHeader(text, file.getHeader());
    std::size_t next = 0;
    const std::vector<ReplayFile::Action>& actions = file.getActions();
    for (unsigned long frame = 0; frame < file.getFrameTimes().size(); ++frame) {
        for (; next < actions.size() && actions[next].frame == frame; ++next) {
            const ReplayFile::Action& action = actions[next];
            switch (action.kind) {
                case ReplayFile::ActionKind::Input: {
                    // The writer takes a queue item while the file keeps its own input type, so
                    // the fields are copied across one by one.
                    qe::InputQueue::Item item;
                    item.kind = action.input.kind;
                    item.touches = action.input.touches;
                    item.keyCode = action.input.keyCode;
                    item.text = action.input.text;
                    ReplayFile::writeInput(text, frame, item);
                    break;
                }
                case ReplayFile::ActionKind::Clock:
                    ReplayFile::writeClock(text, frame, action.time);
                    break;
                case ReplayFile::ActionKind::Autoplay:
                    ReplayFile::writeAutoplay(text, frame, action.cells);
                    break;
                default:
                    ReplayFile::writeLife(text, frame, action.kind);
                    break;
            }
        }
        ReplayFile::writeFrameTime(text, frame, file.getFrameTimes()[frame]);
    }
    return text;
}

bool sameAction(const ReplayFile::Action& a, const ReplayFile::Action& b) {
    if (a.frame != b.frame || a.kind != b.kind || a.cells != b.cells ||
        a.time.yearDay != b.time.yearDay || a.time.hour != b.time.hour ||
        a.time.minute != b.time.minute || a.input.kind != b.input.kind ||
        a.input.keyCode != b.input.keyCode || a.input.text != b.input.text ||
        a.input.touches.size() != b.input.touches.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.input.touches.size(); ++i) {
        const qe::InputQueue::TouchPoint& p = a.input.touches[i];
        const qe::InputQueue::TouchPoint& q = b.input.touches[i];
        // Positions are compared byte by byte, which is stricter than ==: for floats, 0.0 and -0.0
        // count as different. The list sizes were found equal above, so i is valid in both.
        if (p.id != q.id || std::memcmp(&p.location, &q.location, sizeof p.location) != 0) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    ReplayFile file;
    std::string error;
    std::vector<std::string> warnings;
    if (!file.parse(text, "fuzz.txt", error, warnings)) {
        // A refusal must start with the file name handed to parse ("fuzz.txt:" is nine characters)
        // and must leave no actions behind.
        if (error.compare(0, 9, "fuzz.txt:") != 0 || file.getActionCount() != 0) {
            std::abort();
        }
        return 0;
    }
    const std::vector<double>& times = file.getFrameTimes();
    for (double dt : times) {
        // Written as a negation so that NaN, for which both comparisons are false, aborts too.
        if (!(dt > 0.0 && dt <= 1.0)) {
            std::abort();
        }
    }
    unsigned long frame = 0;
    for (const ReplayFile::Action& action : file.getActions()) {
        const bool isKey = action.input.kind == Kind::KeyPressed ||
                           action.input.kind == Kind::KeyReleased;
        const bool isText = action.input.kind == Kind::Text;
        const bool isInput = action.kind == ReplayFile::ActionKind::Input;
        // Several actions may share a frame, but each needs a frame time at its index; writeBack
        // depends on both.
        if (action.frame < frame || action.frame >= times.size() ||
            (isInput && !isKey && !isText && action.input.touches.empty()) ||
            (isInput && isText && (action.input.text.empty() ||
                                   action.input.text.size() > qe::InputQueue::MAX_TEXT_BYTES ||
                                   !qe::QuotedText::isUtf8(action.input.text)))) {
            std::abort();
        }
        frame = action.frame;
    }

    ReplayFile again;
    std::vector<std::string> none;
    // This text came from the writers, so even a warning is a failure here, while the first
    // parse's warnings are ignored. Frame times are compared exactly: the written decimals must
    // restore the same doubles.
    if (!again.parse(writeBack(file), "again.txt", error, none) || !none.empty() ||
        again.getFrameTimes() != times || again.getActionCount() != file.getActionCount() ||
        again.getHeader().settings != file.getHeader().settings ||
        again.getHeader().scene != file.getHeader().scene) {
        std::abort();
    }
    for (std::size_t i = 0; i < file.getActionCount(); ++i) {
        if (!sameAction(file.getAction(i), again.getAction(i))) {
            std::abort();
        }
    }
    return 0;
}
