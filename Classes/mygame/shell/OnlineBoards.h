#pragma once

#include <map>
#include <string>
#include <vector>

/// The online boards as the game shows them: the host that talks to the score server fills
/// them in on request. Main thread only; the host moves what its own thread learnt in here at
/// the start of a frame.
class OnlineBoards {
public:
    struct Row {
        int rank = 0;
        std::string name;
        int score = 0;
        bool mine = false;  ///< the player's own entry
    };
    struct View {
        enum class State { Loading, Offline, Ready };
        State state = State::Loading;
        int total = 0;
        std::vector<Row> rows;  ///< best first, the player's own among them when far down
        std::string message;    ///< Offline: why
    };

    static OnlineBoards& getInstance();

    /// Whether a score server was given (else the panel says ranked games are not sent).
    bool isAvailable() const { return m_available; }
    void setAvailable(bool available) { m_available = available; }

    /// Asks for a board ("daily/YYYY-MM-DD", "challenge/ID"); its view is Loading until the
    /// host delivers it.
    void request(const std::string& board);
    /// The boards asked for since the last call (the host's).
    std::vector<std::string> takeRequests();
    void deliver(const std::string& board, const View& view);

    /// The board's view (Loading when never delivered).
    const View& view(const std::string& board) const;
    /// Grows with each change, so a panel knows when to redraw.
    unsigned getVersion() const { return m_version; }

private:
    OnlineBoards() = default;
    bool m_available = false;
    std::vector<std::string> m_requests;
    std::map<std::string, View> m_views;
    unsigned m_version = 0;
};
