/*
 * Requests wait by board name until takeRequests empties the queue, and deliver replaces the
 * stored view; request and deliver both raise the version.
 */
#include "mygame/shell/OnlineBoards.h"

#include <algorithm>

OnlineBoards& OnlineBoards::getInstance() {
    static OnlineBoards instance;
    return instance;
}

void OnlineBoards::request(const std::string& board) {
    View& view = m_views[board];
    // Only the state changes, so rows from an earlier delivery stay in the view while the board
    // loads again.
    view.state = View::State::Loading;
    if (std::find(m_requests.begin(), m_requests.end(), board) == m_requests.end()) {
        m_requests.push_back(board);
    }
    ++m_version;
}

std::vector<std::string> OnlineBoards::takeRequests() {
    std::vector<std::string> taken;
    taken.swap(m_requests);
    return taken;
}

void OnlineBoards::deliver(const std::string& board, const View& view) {
    m_views[board] = view;
    ++m_version;
}

const OnlineBoards::View& OnlineBoards::view(const std::string& board) const {
    static const View loading;
    const auto at = m_views.find(board);
    return at == m_views.end() ? loading : at->second;
}
