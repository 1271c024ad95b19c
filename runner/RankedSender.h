#pragma once

#include <memory>
#include <string>

#include "RankedRecording.h"
#include "qe/Application.h"

/// Sends the desktop's ranked games to the score server, on a thread of its own so that no
/// frame waits for the network: the player (made on the first submission, kept in the data
/// folder), the replay with its claimed score, the server's verdict and the rank on the board.
/// Each game's files stay in the data folder until the server has answered; those an earlier
/// run left are sent first. One retry a little later when the server cannot be reached, then
/// the next run tries again. Stands in the frame feeder chain to show, at the start of each
/// frame, what the thread has learnt (RankedStatus, the end screen's line; PlayerAccount, the
/// player's name and the board panel's note) and to take the player's orders (name, rename,
/// delete), which it carries out on the same thread as the games, before them.
class RankedSender : public qe::FrameFeeder {
public:
    /// prefix: the ranked replays' (RankedRecording), in dataDir; name: the player's on the
    /// boards ("" leaves it to the server), given to a new player or set on the kept one.
    /// mayAsk: without a name, a ranked game's end screen asks for one (PlayerAccount) and its
    /// submission waits for the answer, unless the kept player has a name or skipped.
    RankedSender(const std::string& serverUrl, const std::string& dataDir, const std::string& prefix,
                 const std::string& name, bool mayAsk, qe::FrameFeeder* inner);
    ~RankedSender() override;
    RankedSender(const RankedSender&) = delete;
    RankedSender& operator=(const RankedSender&) = delete;

    /// A game just finished: send it.
    void add(const RankedRecording::Finished& game);

    void beforeFrame(unsigned long frame) override;
    double frameTime(unsigned long frame, double measured) override;

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
    qe::FrameFeeder* m_inner;
};
