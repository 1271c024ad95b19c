#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "AutoplayBot.h"
#include "CommandLine.h"
#include "DataFolder.h"
#include "FrameTimer.h"
#include "InputScript.h"
#include "ReplayArchive.h"
#include "ReplayFile.h"
#include "ReplayPlayer.h"
#include "RankedRecording.h"
#include "RankedSender.h"
#include "RecordingHeader.h"
#include "ReplayRecorder.h"
#include "ScoreServer.h"
#include "TextLines.h"
#include "mygame/shell/GameManager.h"
#include "mygame/shell/QuintavoApp.h"
#include "mygame/shell/RankedGame.h"
#include "mygame/shell/RankedStatus.h"
#include "mygame/shell/StartScene.h"
#include "qe/Application.h"
#include "qe/FileUtils.h"
#include "qe/LocalTime.h"
#include "qe/QuotedText.h"
#include "qe/Settings.h"

namespace {

// Runs the app, with --frame-times noted around the feeder when asked for.
int runWithFrameTimes(qe::AppHooks& hooks, const qe::AppConfig& config, qe::FrameFeeder* feeder,
                      const std::string& timesPath) {
    FrameTimer timer(feeder);
    const int status = qe::runApplication(hooks, config, timesPath.empty() ? feeder : &timer);
    if (!timesPath.empty() && !timer.write(timesPath)) {
        std::fprintf(stderr, "quintavo: cannot write the frame times to %s\n",
                     qe::QuotedText::quote(timesPath).c_str());
        return status == 0 ? 2 : status;
    }
    return status;
}

// F.txt, F.txt.gz or F: F.ranked-
std::string rankedPrefix(const std::string& recordPath) {
    std::string base = recordPath;
    for (const char* extension : {".gz", ".txt"}) {
        const std::string ending = extension;
        if (base.size() > ending.size() &&
            base.compare(base.size() - ending.size(), ending.size(), ending) == 0) {
            base.erase(base.size() - ending.size());
        }
    }
    return base + ".ranked-";
}

// A ranked start scene's game with its seeds: a daily's from its date, a challenge's from the
// server, in game. False (with the one line said) when a challenge's cannot be had.
bool rankedStart(const CommandLine& commandLine, QuintavoApp& app, RankedGame& game) {
    if (!commandLine.getRankedGame(game)) {
        return true;
    }
    if (!game.hasSeeds()) {
        ScoreServer server(commandLine.getServerUrl());
        std::string error;
        if (!server.fetchSeeds(game, error)) {
            std::fprintf(stderr, "quintavo: --scene %s: %s\n", commandLine.getScene().c_str(),
                         error.c_str());
            return false;
        }
    }
    app.setStartRanked(game);
    return true;
}

// A screen that earned nothing (an end screen started by name) plays on a throw-away copy of
// the data folder: the player's experience and top ten stay as they were.
bool earnsNothing(const std::string& sceneName) {
    StartScene scene;
    return StartScene::parse(sceneName, scene) && scene.earnsNothing();
}

int play(const CommandLine& commandLine) {
    InputScript script;
    if (!commandLine.getInputPath().empty()) {
        std::string error;
        if (!script.load(commandLine.getInputPath(), error)) {
            std::fprintf(stderr, "quintavo: %s\n", error.c_str());
            return 2;
        }
    }
    if (commandLine.hasFixedTime()) {
        qe::LocalTime::setFixed(commandLine.getFixedTime());
    }
    qe::AppConfig config = commandLine.getConfig();
    config.exitsAfterRun = true;

    QuintavoApp app;
    app.setStartScene(commandLine.getScene());
    RankedGame startRanked;
    if (!rankedStart(commandLine, app, startRanked)) {
        return 2;
    }
    // The bot runs after the script each frame, so scripted events come first.
    AutoplayBot bot(commandLine.getBotSeed(), &script);
    qe::FrameFeeder* feeder = commandLine.isAutoplay() ? static_cast<qe::FrameFeeder*>(&bot) : &script;
    qe::AppHooks* hooks = &app;

    // A window keeps its last runs' replays unasked; a headless run records only when told.
    const std::string dataDir = config.dataDir.empty()
                                    ? qe::FileUtils::getInstance().getWritablePath()
                                    : config.dataDir;
    const ReplayArchive archive(dataDir);
    const bool keep = commandLine.getRecordPath().empty() && !config.headless && !dataDir.empty() &&
                      qe::FileUtils::getInstance().createDirectories(dataDir);
    if (keep) {
        archive.archiveCurrent();  // the replay of a run that was killed
    }
    const std::string recordPath = keep ? archive.currentPath() : commandLine.getRecordPath();
    std::string scratch;
    if (earnsNothing(commandLine.getScene())) {
        ReplayFile::Header files;
        DataFolder(dataDir).readInto(files);
        scratch = DataFolder::throwAwayCopy(files);
        if (scratch.empty()) {
            std::fprintf(stderr, "quintavo: cannot make a throw-away copy of the settings\n");
            return 2;
        }
        // Pictures and caches still go where this run would have put them: the copy is removed
        // at the end.
        config.writeFolder = !config.dataDir.empty() || config.headless ? dataDir : std::string();
        config.dataDir = scratch;
    }
    ReplayRecorder recorder(app, feeder);
    if (!recordPath.empty()) {
        if (recorder.open(recordPath, RecordingHeader::forRun(commandLine, dataDir, startRanked),
                          config.fixedDt <= 0.0, !commandLine.hasFixedTime())) {
            feeder = &recorder;
            hooks = &recorder;
            bot.setChainObserver([&recorder](const std::vector<int>& cells) {
                recorder.noteAutoplay(cells);
            });
        } else if (keep) {
            std::fprintf(stderr, "quintavo: warning: cannot record a replay at %s\n",
                         qe::QuotedText::quote(recordPath).c_str());
        } else {
            std::fprintf(stderr, "quintavo: --record: cannot write %s\n",
                         qe::QuotedText::quote(recordPath).c_str());
            return 2;
        }
    }

    // Each ranked game's own replay goes beside the run's: the window's in its data folder,
    // where it waits to be sent; --record F's as F.ranked-K.txt.
    const std::string prefix = keep ? dataDir + "/ranked-" : rankedPrefix(recordPath);
    RankedRecording ranked(recorder, prefix, dataDir);
    // With a server, the boards show online, and the games recorded go to it.
    std::unique_ptr<RankedSender> sender;
    if (!commandLine.getServerUrl().empty()) {
        // Only a run that sends asks for a name, and the bot never waits for an answer.
        const bool mayAsk = hooks == &recorder && !commandLine.isAutoplay();
        sender = std::make_unique<RankedSender>(commandLine.getServerUrl(), dataDir, prefix,
                                                commandLine.getPlayerName(), mayAsk, feeder);
        feeder = sender.get();
    }
    if (hooks == &recorder) {
        GameManager::setRankedObserver(&ranked);
        if (sender) {
            ranked.setFinished([&sender](const RankedRecording::Finished& game) { sender->add(game); });
        } else {
            ranked.setFinished([](const RankedRecording::Finished&) {
                RankedStatus::getInstance().set("Not sent: no score server (--server URL)");
            });
        }
    }

    const int status = runWithFrameTimes(*hooks, config, feeder, commandLine.getFrameTimesPath());
    recorder.finish();
    GameManager::setRankedObserver(nullptr);
    if (keep) {
        archive.archiveCurrent();
    }
    if (!scratch.empty()) {
        qe::FileUtils::getInstance().removeDirectory(scratch);
    }
    return status;
}

int replay(const CommandLine& commandLine) {
    const std::string& path = commandLine.getReplayPath();
    std::string text;
    std::string error;
    if (!TextLines::read(path, true, "replay", text, error)) {
        std::fprintf(stderr, "quintavo: %s\n", error.c_str());
        return 2;
    }
    ReplayFile file;
    std::vector<std::string> warnings;
    const bool parsed = file.parse(text, path, error, warnings);
    for (const std::string& warning : warnings) {
        std::fprintf(stderr, "quintavo: warning: %s\n", warning.c_str());
    }
    if (!parsed) {
        std::fprintf(stderr, "quintavo: %s\n", error.c_str());
        return 2;
    }

    qe::AppConfig config = commandLine.getConfig();
    const ReplayFile::Header& header = file.getHeader();
    config.width = header.width;
    config.height = header.height;
    config.sizeGiven = true;
    config.liveInput = false;
    config.exitsAfterRun = true;
    const long recorded = long(file.getFrameTimes().size());
    config.frames = config.frames >= 0 && config.frames < recorded ? config.frames : recorded;
    for (const qe::AppConfig::Screenshot& shot : config.screenshots) {
        if (shot.frame >= config.frames) {
            std::fprintf(stderr,
                         "quintavo: --screenshot: frame %ld is never drawn: the replay runs %ld "
                         "frames\n",
                         shot.frame, config.frames);
            return 2;
        }
    }
    // Never the player's own settings: without --data-dir a temporary folder takes them.
    qe::FileUtils& files = qe::FileUtils::getInstance();
    const bool temporary = config.dataDir.empty();
    if (temporary) {
        config.dataDir = DataFolder::throwAwayCopy(header);
    }
    if (config.dataDir.empty() || (!temporary && !DataFolder(config.dataDir).writeFrom(header))) {
        std::fprintf(stderr, "quintavo: cannot put the replay's settings in %s\n",
                     qe::QuotedText::quote(config.dataDir).c_str());
        return 2;
    }

    qe::LocalTime::setFixed(header.time);
    QuintavoApp app;
    app.setStartScene(header.scene);
    RankedGame ranked;
    if (RankedGame::parse(header.scene, ranked) && ranked.setSeeds(header.generalSeed, header.boardSeed)) {
        app.setStartRanked(ranked);
    }
    ReplayPlayer player(file, app);
    const int status = runWithFrameTimes(app, config, &player, commandLine.getFrameTimesPath());
    if (temporary) {
        files.removeDirectory(config.dataDir);
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    CommandLine commandLine;
    const std::vector<std::string> args(argv + 1, argv + argc);
    switch (commandLine.parse(args)) {
        case CommandLine::Outcome::Help:
            std::fputs(CommandLine::usage().c_str(), stdout);
            return 0;
        case CommandLine::Outcome::Version:
            std::printf("%s\n", CommandLine::version().c_str());
            return 0;
        case CommandLine::Outcome::Error:
            std::fprintf(stderr, "quintavo: %s\n", commandLine.getError().c_str());
            return 2;
        case CommandLine::Outcome::Run:
            break;
    }
    // The process ends here: everything the run wrote is on disk, and the system takes back
    // its memory, threads and libraries faster than freeing them one by one would.
    qe::exitProcess(commandLine.getReplayPath().empty() ? play(commandLine) : replay(commandLine));
}
