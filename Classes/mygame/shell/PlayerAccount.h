#pragma once

#include <string>
#include <vector>

/// The player's own entry on the online boards as the game sees it: whether a ranked game's
/// end screen asks for a name before its first submission, whether a player is kept (the board
/// panel then offers to rename and delete it) and its name. What the player decides becomes an
/// order, which the host that talks to the score server takes at the start of a frame and
/// carries out on its own thread; it answers with the new state and a one-line note. Main
/// thread only.
class PlayerAccount {
public:
    struct Order {
        enum class Kind {
            Name,    ///< the end screen's field: name the player (made or not yet)
            Skip,    ///< the end screen's field skipped: unnamed, and not asked again
            Rename,  ///< the board panel's Name
            Delete,  ///< the board panel's Delete me
        };
        Kind kind;
        std::string name;
    };

    static PlayerAccount& getInstance();

    /// Set by the host: the next ranked end screen asks for the name.
    bool asksName() const { return m_asksName; }
    void setAsksName(bool asks) { m_asksName = asks; }
    /// Set by the host: a player is kept (made on the server), and its name ("" unnamed).
    bool hasPlayer() const { return m_hasPlayer; }
    const std::string& getName() const { return m_name; }
    void setPlayer(bool kept, const std::string& name);

    /// The end screen's answer: a checked name, or skipped. Either way it is not asked again.
    void answerName(const std::string& name);
    void skipName();
    void rename(const std::string& name);
    void deletePlayer();
    /// The orders given since the last call (the host's).
    std::vector<Order> takeOrders();

    /// The host's one line about the last order ("" none), for the board panel's note line.
    const std::string& getNote() const { return m_note; }
    void setNote(const std::string& note);
    /// Grows with each change of what a panel shows (player, name, note).
    unsigned getVersion() const { return m_version; }

    /// Back to no server, no player (tests).
    void reset();

private:
    PlayerAccount() = default;
    bool m_asksName = false;
    bool m_hasPlayer = false;
    std::string m_name;
    std::string m_note;
    std::vector<Order> m_orders;
    unsigned m_version = 0;
};
