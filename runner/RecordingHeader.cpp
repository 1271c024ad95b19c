/*
 * Gathers what fixes a run before it starts, its time, scene, ranked seeds and data files, into
 * the header a replay begins with.
 */
#include "RecordingHeader.h"

#include "DataFolder.h"
#include "qe/LocalTime.h"

ReplayFile::Header RecordingHeader::forRun(const CommandLine& commandLine,
                                           const std::string& dataDir, const RankedGame& start) {
    ReplayFile::Header header;
    header.time = commandLine.hasFixedTime() ? commandLine.getFixedTime()
                                             : qe::LocalTime::wallClock();
    header.scene = commandLine.getScene();
    // Seeds go in for a ranked game only, since ReplayFile refuses them with any other scene.
    if (start.isRanked() && start.hasSeeds()) {
        header.hasSeeds = true;
        header.generalSeed = start.getGeneralSeed();
        header.boardSeed = start.getBoardSeed();
    }
    DataFolder(dataDir).readInto(header);
    return header;
}
