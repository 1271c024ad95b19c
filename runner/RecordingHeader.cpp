#include "RecordingHeader.h"

#include "DataFolder.h"
#include "qe/LocalTime.h"

ReplayFile::Header RecordingHeader::forRun(const CommandLine& commandLine,
                                           const std::string& dataDir) {
    ReplayFile::Header header;
    header.time = commandLine.hasFixedTime() ? commandLine.getFixedTime()
                                             : qe::LocalTime::wallClock();
    header.scene = commandLine.getScene();
    DataFolder(dataDir).readInto(header);
    return header;
}
