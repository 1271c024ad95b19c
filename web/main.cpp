#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "AutoplayBot.h"
#include "CommandLine.h"
#include "DataFolder.h"
#include "InputScript.h"
#include "PageRecording.h"
#include "RankedRecording.h"
#include "RecordingHeader.h"
#include "ReplayFile.h"
#include "ReplayPlayer.h"
#include "WebHost.h"
#include "mygame/shell/AndroidPlugin.h"
#include "mygame/shell/QuintavoApp.h"
#include "mygame/shell/GameManager.h"
#include "mygame/shell/RankedGame.h"
#include "mygame/shell/StartScene.h"
#include "qe/Application.h"
#include "qe/FileUtils.h"
#include "qe/LocalTime.h"

// The page's entry: page.js turns the URL's parameters into the desktop's options (the same
// rules, the same messages), fetches the input script into /input/ and calls this. Everything
// here outlives main, which returns once the page's frame loop is set up.

extern "C" {
void qe_page_error(const char* message);
void qe_ranked_finished(const char* path, const char* board, int score);
}

namespace {

const char* const WATCH_DATA = "/watch";
// In memory only: the page's script takes each finished one into its own storage.
const char* const RANKED_PREFIX = "/tmp/ranked-";

// Watching a verified game: its replay plays on a data folder of its own in memory, so the
// watcher's progress stays as it is and nothing is recorded or sent.
int watch(const CommandLine& commandLine) {
    static ReplayFile file;
    std::string text;
    std::string error;
    std::vector<std::string> warnings;
    const std::string& path = commandLine.getReplayPath();
    if (!qe::FileUtils::getInstance().readFile(path, text)) {
        qe_page_error(("watch: cannot read the game's replay " + path).c_str());
        return 2;
    }
    if (!file.parse(text, path, error, warnings)) {
        qe_page_error(error.c_str());
        return 2;
    }
    for (const std::string& warning : warnings) {
        std::fprintf(stderr, "quintavo: warning: %s\n", warning.c_str());
    }
    const ReplayFile::Header& header = file.getHeader();
    qe::AppConfig config = commandLine.getConfig();
    config.dataDir = WATCH_DATA;
    config.liveInput = false;
    config.frames = long(file.getFrameTimes().size());
    qe::FileUtils::getInstance().createDirectories(WATCH_DATA);
    DataFolder(WATCH_DATA).writeFrom(header);

    qe::LocalTime::setFixed(header.time);
    static QuintavoApp app;
    app.setStartScene(header.scene);
    RankedGame ranked;
    if (RankedGame::parse(header.scene, ranked) && ranked.setSeeds(header.generalSeed, header.boardSeed)) {
        app.setStartRanked(ranked);
    }
    AndroidPlugin::setHost(std::make_unique<WebHost>());
    static ReplayPlayer player(file, app);
    return qe::runApplication(app, config, &player);
}

}  // namespace

int main(int argc, char** argv) {
    static CommandLine commandLine;
    const std::vector<std::string> args(argv + 1, argv + argc);
    switch (commandLine.parse(args)) {
        case CommandLine::Outcome::Help:
        case CommandLine::Outcome::Version:
            std::printf("%s\n", CommandLine::version().c_str());
            return 0;
        case CommandLine::Outcome::Error:
            qe_page_error(commandLine.getError().c_str());
            return 2;
        case CommandLine::Outcome::Run:
            break;
    }

    if (!commandLine.getReplayPath().empty()) {
        return watch(commandLine);
    }

    static InputScript script;
    if (!commandLine.getInputPath().empty()) {
        std::string error;
        if (!script.load(commandLine.getInputPath(), error)) {
            qe_page_error(error.c_str());
            return 2;
        }
    }
    if (commandLine.hasFixedTime()) {
        qe::LocalTime::setFixed(commandLine.getFixedTime());
    }

    static QuintavoApp app;
    app.setStartScene(commandLine.getScene());
    RankedGame startRanked;
    if (commandLine.getRankedGame(startRanked)) {
        app.setStartRanked(startRanked);
    }
    AndroidPlugin::setHost(std::make_unique<WebHost>());
    static AutoplayBot bot(commandLine.getBotSeed(), &script);
    qe::FrameFeeder* feeder = commandLine.isAutoplay() ? static_cast<qe::FrameFeeder*>(&bot) : &script;
    qe::AppHooks* hooks = &app;

    // The page records every run, as a desktop window does; the recorder passes everything on.
    static qe::AppConfig config = commandLine.getConfig();
    static PageRecording recording(app, feeder);
    const std::string dataDir =
        config.dataDir.empty() ? qe::FileUtils::getInstance().getWritablePath() : config.dataDir;
    // An end screen started by a link has earned nothing: it plays on a throw-away copy of the
    // stored files, outside the folder the page keeps in the browser's storage.
    StartScene scene;
    if (StartScene::parse(commandLine.getScene(), scene) && scene.earnsNothing()) {
        ReplayFile::Header files;
        DataFolder(dataDir).readInto(files);
        config.dataDir = DataFolder::throwAwayCopy(files);
        if (config.dataDir.empty()) {
            qe_page_error("cannot make a throw-away copy of the settings");
            return 2;
        }
    }
    if (recording.start(RecordingHeader::forRun(commandLine, dataDir, startRanked), config.fixedDt <= 0.0,
                        !commandLine.hasFixedTime())) {
        feeder = &recording;
        hooks = &recording.recorder();
        bot.setChainObserver([](const std::vector<int>& cells) {
            recording.recorder().noteAutoplay(cells);
        });
        // Each ranked game's replay is handed to the page's script as it ends, which keeps it
        // in the browser's storage until the server has answered.
        static RankedRecording ranked(recording.recorder(), RANKED_PREFIX, dataDir);
        ranked.setFinished([](const RankedRecording::Finished& game) {
            qe_ranked_finished(game.path.c_str(), game.board.c_str(), game.score);
        });
        GameManager::setRankedObserver(&ranked);
    }
    return qe::runApplication(*hooks, config, feeder);
}
