#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace qe {

/// Resources that reach the game after it started. A page loads its resources in stages, in
/// order: stage 0 before the first frame, the others behind it while the game runs (the page
/// numbers them; a stage past the last one counts as arrived). On the desktop every resource
/// is there from the start, so everything here answers at once.
///
/// A file on its way has its path already (FileUtils::fullPathForFilename gives it), a picture
/// its size (the texture cache makes its texture and decodes it when it is first drawn, after
/// it arrived); code that needs the files themselves waits for their stage.
class LateResources {
public:
    static LateResources& getInstance();

    /// Whether the file at this path of the resource folder is still on its way.
    bool isArriving(const std::string& path) const;
    /// The size of a picture still on its way, from the page's index of its files.
    bool arrivingImageSize(const std::string& path, int& width, int& height) const;
    /// Whether this stage and every one before it have arrived.
    bool hasArrived(int stage) const;
    /// Whether nothing is on its way any more.
    bool isComplete() const;
    /// Calls `then` once the stage has arrived: at once when it has, else at the start of the
    /// first frame after it did. Meanwhile the page shows how much is left.
    void whenArrived(int stage, std::function<void()> then);
    /// Runs the waiting calls whose stage has arrived; the frame loop calls it before a frame.
    void runArrived();

private:
    LateResources() = default;
    std::vector<std::pair<int, std::function<void()>>> m_waiting;
};

}  // namespace qe
