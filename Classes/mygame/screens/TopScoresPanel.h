#pragma once

#include "framework/ITEDialog.h"
#include "framework/ITETouchCallback.h"

class IScenePattern;
class KTTable;

/// The player's local leaderboard on the game's rounded panel: the ten best scores in columns
/// of place, score and date, from TopScores, the newest entry highlighted. It pops in over the
/// screen that opened it; a tap anywhere or the back key closes it, and while it shows it takes
/// every touch, so nothing under it can be pressed.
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

    /// Read access for tests: the rows, best first (or the empty-list note).
    KTTable* getTable() const { return table; }

    /// The columns and look of a list of scores on the panel, for other lists of the kind.
    static KTTable* createScoreTable();
    /// Fills such a table with the player's top ten (or the empty-list line).
    static void fillScoreTable(KTTable* table);

private:
    TopScoresPanel() = default;
    void build(IScenePattern* screen);
    void fill();

    KTTable* table = nullptr;
};
