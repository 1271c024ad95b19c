#pragma once

class RankedGame;

/// Told when a ranked game starts and when its end screen shows: the host records the game's
/// own replay between the two and submits it.
class RankedObserver {
public:
    virtual ~RankedObserver() = default;
    /// The game was built and runs from the next frame on; called inside the frame that
    /// started it.
    virtual void onRankedStart(const RankedGame& game) { (void)game; }
    /// Its end screen shows from the next frame on, with this score.
    virtual void onRankedEnd(const RankedGame& game, int score) {
        (void)game;
        (void)score;
    }
};
