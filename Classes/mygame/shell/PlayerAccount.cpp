/*
 * Keeps the player's name and note for display, and queues the player's choices as orders that
 * takeOrders hands over, oldest first, leaving the queue empty.
 */
#include "mygame/shell/PlayerAccount.h"

PlayerAccount& PlayerAccount::getInstance() {
    static PlayerAccount instance;
    return instance;
}

void PlayerAccount::setPlayer(bool kept, const std::string& name) {
    m_hasPlayer = kept;
    m_name = name;
    ++m_version;
}

void PlayerAccount::answerName(const std::string& name) {
    m_asksName = false;
    // The name travels only in the order; m_name stays as it is until setPlayer stores one.
    m_orders.push_back({Order::Kind::Name, name});
}

void PlayerAccount::skipName() {
    m_asksName = false;
    m_orders.push_back({Order::Kind::Skip, std::string()});
}

void PlayerAccount::rename(const std::string& name) { m_orders.push_back({Order::Kind::Rename, name}); }

void PlayerAccount::deletePlayer() { m_orders.push_back({Order::Kind::Delete, std::string()}); }

std::vector<PlayerAccount::Order> PlayerAccount::takeOrders() {
    std::vector<Order> taken;
    taken.swap(m_orders);
    return taken;
}

void PlayerAccount::setNote(const std::string& note) {
    m_note = note;
    ++m_version;
}

void PlayerAccount::reset() {
    m_asksName = false;
    m_hasPlayer = false;
    m_name.clear();
    m_note.clear();
    // Orders not yet taken are dropped, so the next takeOrders does not return them.
    m_orders.clear();
    ++m_version;
}
