#pragma once

#include <string>
#include <vector>

#include "framework/ITEDialog.h"
#include "framework/ITETouchCallback.h"

class IScenePattern;

class ConfirmDialog;
class KTTable;
class NameDialog;

namespace qe {
class Label;
}

/// The online boards on the game's panel: tabs for today's board, the challenge being played
/// (when there is one) and the player's own top ten; rows of rank, name and score in aligned
/// columns, the player's own row highlighted (also when far down: the server sends the rows
/// around it); loading, offline and no-server states. A tap on a tab switches to it, a tap
/// elsewhere or the back key closes the panel, and while it shows it takes every touch. With a
/// player kept on the server it also has Name (the name field, to rename the player) and
/// Delete me (after a Yes, the player and its scores go); what came of them is the note line.
class BoardPanel : public ITEDialog, public ITETouchCallback {
public:
    /// Autoreleased and hidden; the screen adds it above everything it draws.
    static BoardPanel* create(IScenePattern* screen);

    /// Pops in on the given board ("daily/YYYY-MM-DD" or "challenge/ID"; "" for today's).
    void open(const std::string& board);
    void close();
    bool isOpen() const;

    using ITEDialog::onRelease;
    void onRelease(int id, float x, float y) override;
    /// Redraws the rows when the boards' data changed.
    void update(float dt) override;

    /// Read access for tests: the tabs' boards ("" for the top ten), the shown tab's rows (a
    /// board's rank, name and score; the top ten's place, score and date), the line under them.
    const std::vector<std::string>& getTabs() const { return tabs; }
    int getTab() const { return tab; }
    KTTable* getTable() const { return tab >= 0 && tabs[std::size_t(tab)].empty() ? topTen : board; }
    qe::Label* getNote() const { return note; }
    /// Whether Name and Delete me show, and where (design units from the window's centre).
    bool hasPlayerButtons() const { return playerButtons; }
    static qe::Vec2 nameCentre();
    static qe::Vec2 deleteCentre();
    NameDialog* getNameDialog() const { return nameDialog; }
    ConfirmDialog* getConfirmDialog() const { return confirmDialog; }

    static constexpr const char* DELETE_QUESTION = "Delete your name and scores\nfrom every board?";

private:
    BoardPanel() = default;
    void build(IScenePattern* screen);
    void chooseTab(int index);
    void fill();
    void fillRows(const std::string& name, std::size_t rowsShown);
    void showPlayerButtons(bool shown);

    std::vector<std::string> tabs;
    std::vector<qe::Label*> tabLabels;
    int tab = 0;
    KTTable* board = nullptr;
    KTTable* topTen = nullptr;
    qe::Label* note = nullptr;
    unsigned version = 0;
    unsigned accountVersion = 0;
    bool playerButtons = false;
    std::vector<qe::Node*> playerButtonNodes;
    NameDialog* nameDialog = nullptr;
    ConfirmDialog* confirmDialog = nullptr;
};
