#include "qe/LateResources.h"

#include <algorithm>

// The page's stages (web/loading.js): which files are still on their way and which stages are
// in, asked of the page each time (LateResources.js); the calls waiting for a stage run at the
// start of a frame, on the game's own time, never from inside a download's completion.

extern "C" {
int qe_late_is_arriving(const char* path);
int qe_late_image_size(const char* path, int* width, int* height);
int qe_late_stages_in();
int qe_late_complete();
void qe_late_show_wait(int stage);
}

namespace qe {

LateResources& LateResources::getInstance() {
    static LateResources resources;
    return resources;
}

bool LateResources::isArriving(const std::string& path) const {
    return qe_late_is_arriving(path.c_str()) != 0;
}

bool LateResources::arrivingImageSize(const std::string& path, int& width, int& height) const {
    return qe_late_image_size(path.c_str(), &width, &height) != 0;
}

bool LateResources::hasArrived(int stage) const { return stage < qe_late_stages_in() || isComplete(); }

bool LateResources::isComplete() const { return qe_late_complete() != 0; }

void LateResources::whenArrived(int stage, std::function<void()> then) {
    if (m_waiting.empty() && hasArrived(stage)) {
        then();
        return;
    }
    m_waiting.emplace_back(stage, std::move(then));
    qe_late_show_wait(m_waiting.front().first);
}

void LateResources::runArrived() {
    if (m_waiting.empty()) {
        return;
    }
    // Calls run in the order they were made; one whose stage is not in holds the later ones.
    std::vector<std::function<void()>> ready;
    while (!m_waiting.empty() && hasArrived(m_waiting.front().first)) {
        ready.push_back(std::move(m_waiting.front().second));
        m_waiting.erase(m_waiting.begin());
    }
    qe_late_show_wait(m_waiting.empty() ? -1 : m_waiting.front().first);
    for (auto& call : ready) {
        call();
    }
}

}  // namespace qe
