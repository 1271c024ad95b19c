// libFuzzer target: the input-script parser takes any text without crashing, and whatever it
// accepts is ordered by frame with touch batches that are never empty and typed text that is
// UTF-8 and bounded.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "InputScript.h"
#include "qe/QuotedText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    InputScript script;
    std::string error;
    if (!script.parse(text, "fuzz.txt", error)) {
        if (error.empty() || !script.getEvents().empty()) {
            std::abort();
        }
        return 0;
    }
    unsigned long frame = 0;
    for (const InputScript::Event& event : script.getEvents()) {
        const bool isKey = event.kind == qe::InputQueue::Kind::KeyPressed ||
                           event.kind == qe::InputQueue::Kind::KeyReleased;
        const bool isText = event.kind == qe::InputQueue::Kind::Text;
        if (event.frame < frame || (!isKey && !isText && event.touches.empty()) ||
            (isText && (event.text.empty() || event.text.size() > qe::InputQueue::MAX_TEXT_BYTES ||
                        !qe::QuotedText::isUtf8(event.text)))) {
            std::abort();
        }
        frame = event.frame;
    }
    return 0;
}
