#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <random>
#include <vector>

#include "qe/Application.h"
#include "qe/InputQueue.h"
#include "qe/Vec2.h"

class GameMapController;
class GameScene;

/// A player for --autoplay: reads the board through the game's public accessors at the start of
/// each frame and plays by queueing touches and keys into the engine's input queue, as a finger
/// would (one move per frame), so every chain goes through the real touch path.
///
/// It plays like a keen player with some mess: mostly the longest chain on the board, sometimes
/// a short one, now and then backing out of a cell and going on, a fast swipe that skips a cell,
/// a second finger on the board, a tap off the board, and a pause with the back key that it
/// resumes. On the menu it presses play, on the end screen replay, so a run plays game after
/// game. Its choices come from its own random source only, never from the game's.
///
/// Another feeder (the input script) may run first each frame; its events come before the bot's.
class AutoplayBot : public qe::FrameFeeder {
public:
    AutoplayBot(uint32_t seed, qe::FrameFeeder* before);

    void beforeFrame(unsigned long frame) override;

    /// Told of each chain the bot starts dragging, as its trace line is written (a recorder
    /// keeps them).
    void setChainObserver(std::function<void(const std::vector<int>&)> observer) {
        m_chainObserver = std::move(observer);
    }

    /// The longest chains found from each cell of the board as it is (cells in finger order),
    /// longest first; every chain has at least three cells. Exposed for tests.
    static std::vector<std::vector<int>> findChains(const GameMapController& board);

private:
    struct Step {
        unsigned long frame;
        bool isKey;
        qe::InputQueue::Kind kind;
        int touchId;
        qe::Vec2 at;
        /// The chain a began step starts (for the trace), else empty.
        std::vector<int> cells;
    };
    enum class Screen { Other, Menu, Game, End };

    uint32_t draw(uint32_t bound);
    bool chance(uint32_t percent) { return draw(100) < percent; }
    void playGame(unsigned long frame, GameScene& scene);
    void planChain(unsigned long frame, const GameMapController& board);
    void planTap(unsigned long frame, const qe::Vec2& at, unsigned long hold);
    void planKey(unsigned long frame);
    void runDueSteps(unsigned long frame);
    /// The scene changed under a plan: touches still held are cancelled, the rest is dropped.
    void abandonPlan();

    std::function<void(const std::vector<int>&)> m_chainObserver;
    std::minstd_rand m_random;
    qe::FrameFeeder* m_before;
    std::deque<Step> m_plan;
    std::vector<int> m_heldTouches;
    const void* m_sceneSeen = nullptr;
    Screen m_screen = Screen::Other;
    unsigned long m_sceneSince = 0;
    unsigned long m_nextTry = 0;
    int m_pausesThisGame = 0;
    /// Where each finger (main, second) was last put.
    qe::Vec2 m_lastAt[2];
};
