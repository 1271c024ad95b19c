#pragma once

#include <vector>

#include "framework/ITEDialog.h"
#include "framework/ITETouchCallback.h"

class IScenePattern;

namespace qe {
class Label;
}

/// The player's local leaderboard on a dark panel: the ten best scores with their dates, from
/// TopScores. It pops in over the screen that opened it; a tap anywhere or the back key closes
/// it, and while it shows it takes every touch, so nothing under it can be pressed.
class TopScoresPanel : public ITEDialog, public ITETouchCallback {
public:
    /// Autoreleased and hidden; the screen adds it above everything it draws.
    static TopScoresPanel* create(IScenePattern* screen);

    /// Reads the list again and pops in.
    void open();
    void close();
    bool isOpen() const;

    // The touchable's own release stays visible beside the receiver's.
    using ITEDialog::onRelease;
    void onRelease(int id, float x, float y) override;

    /// Read access for tests: the score label of each row, best first (or the empty-list line).
    const std::vector<qe::Label*>& getLines() const { return lines; }

private:
    TopScoresPanel() = default;
    void build(IScenePattern* screen);
    void fill();

    qe::Node* rows = nullptr;
    std::vector<qe::Label*> lines;
};
