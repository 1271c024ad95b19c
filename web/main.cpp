#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "AutoplayBot.h"
#include "CommandLine.h"
#include "DataFolder.h"
#include "InputScript.h"
#include "PageRecording.h"
#include "WebHost.h"
#include "mygame/shell/AndroidPlugin.h"
#include "mygame/shell/QuintavoApp.h"
#include "mygame/shell/StartScene.h"
#include "qe/Application.h"
#include "qe/FileUtils.h"
#include "qe/LocalTime.h"

// The page's entry: page.js turns the URL's parameters into the desktop's options (the same
// rules, the same messages), fetches the input script into /input/ and calls this. Everything
// here outlives main, which returns once the page's frame loop is set up.

extern "C" void qe_page_error(const char* message);

namespace {

// What the page's recording starts with, as a desktop window's: the local time, the scene and
// the stored settings and top-ten files (the size is the recorder's, once the game launched).
ReplayFile::Header recordingHeader(const CommandLine& commandLine, const std::string& dataDir) {
    ReplayFile::Header header;
    header.time = commandLine.hasFixedTime() ? commandLine.getFixedTime()
                                             : qe::LocalTime::wallClock();
    header.scene = commandLine.getScene();
    DataFolder(dataDir).readInto(header);
    return header;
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
    if (recording.start(recordingHeader(commandLine, dataDir), config.fixedDt <= 0.0,
                        !commandLine.hasFixedTime())) {
        feeder = &recording;
        hooks = &recording.recorder();
        bot.setChainObserver([](const std::vector<int>& cells) {
            recording.recorder().noteAutoplay(cells);
        });
    }
    return qe::runApplication(*hooks, config, feeder);
}
