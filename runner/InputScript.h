#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "CompactEvents.h"
#include "qe/Application.h"
#include "qe/InputQueue.h"

/// A recorded stream of touches and keys replayed into the engine's input queue: each event
/// reaches the queue at the start of its frame, events of one frame in file order.
///
/// The text format, one event per line ('#' starts a comment):
///   FRAME began|moved|ended|cancelled ID X Y [ID X Y ...]   one touch batch
///   FRAME key CODE                                          pressed, then released
///   FRAME drag ID X1 Y1 X2 Y2 [X3 Y3 ...]                   began at the first point, one
///                                                           moved per frame through the rest,
///                                                           ended at the last one a frame later
///   FRAME text "TEXT"                                       text typed (\\, \", \xHH, \uHHHH)
class InputScript : public qe::FrameFeeder {
public:
    struct Event {
        unsigned long frame = 0;
        qe::InputQueue::Kind kind = qe::InputQueue::Kind::TouchesBegan;
        std::vector<qe::InputQueue::TouchPoint> touches;
        int keyCode = 0;
        std::string text;  ///< a text event's, UTF-8
    };

    /// Reads and parses a script file. On failure error is "FILE:LINE: reason" (or "FILE: reason"
    /// when it cannot be read) and the script is left empty.
    bool load(const std::string& path, std::string& error);
    /// Parses script text; name stands for the file in error messages.
    bool parse(const std::string& text, const std::string& name, std::string& error);

    /// The expanded events, ordered by frame (file order within a frame); a copy, for tests
    /// and tools.
    std::vector<Event> getEvents() const;

    /// Pushes every event of this frame (and any of earlier frames not yet sent) into the queue.
    void beforeFrame(unsigned long frame) override;

    /// One line's words, split at spaces and tabs (a comment must be gone already); a word
    /// that starts with '"' runs to its closing quote, spaces and all.
    static std::vector<std::string> splitLine(const std::string& line);
    /// The line without its comment: from the first '#' that is not inside a quoted text.
    static std::string withoutComment(const std::string& line);
    /// Text as a text line writes it: in double quotes, '\' and '"' escaped with '\', control
    /// characters, the marks that reorder text and bytes that are not UTF-8 as \xHH or \uHHHH.
    static std::string quoteText(const std::string& text);
    /// The text a quoted word stands for; false with a reason when it is not one, is empty,
    /// longer than qe::InputQueue::MAX_TEXT_BYTES or not UTF-8.
    static bool unquoteText(const std::string& word, std::string& text, std::string& reason);
    /// Parses the words of one event line (FRAME began ... / key / drag) and appends the events
    /// it expands to; false with a reason (no file or line in it) when it is not one.
    static bool parseLine(const std::vector<std::string>& words, std::vector<Event>& out,
                          std::string& reason);
    /// Pushes one event into the engine's input queue.
    static void push(const Event& event);
    /// An event into a compact store, with its owner's tag, and back.
    static void store(const Event& event, CompactEvents& events, uint8_t tag = 0);
    static Event stored(const CompactEvents& events, std::size_t i);

    /// The touches each frame gets from the batches of a file, held under
    /// InputLimits::MAX_TOUCHES_PER_FRAME.
    class TouchCount {
    public:
        /// Counts events[from...]; false with a reason once a frame gets too many.
        bool add(const std::vector<Event>& events, std::size_t from, std::string& reason);

    private:
        std::vector<uint16_t> m_perFrame;  ///< by frame; frames are at most MAX_FRAMES
    };

private:
    CompactEvents m_events;
    std::size_t m_next = 0;
};
