#include <cstdio>
#include <string>
#include <vector>

#include "AutoplayBot.h"
#include "CommandLine.h"
#include "FrameTimer.h"
#include "InputScript.h"
#include "mygame/shell/QuintavoApp.h"
#include "qe/Application.h"
#include "qe/LocalTime.h"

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

    QuintavoApp app;
    app.setStartScene(commandLine.getScene());
    // The bot runs after the script each frame, so scripted events come first.
    AutoplayBot bot(commandLine.getBotSeed(), &script);
    qe::FrameFeeder* feeder = commandLine.isAutoplay() ? static_cast<qe::FrameFeeder*>(&bot) : &script;
    FrameTimer timer(feeder);
    const std::string& timesPath = commandLine.getFrameTimesPath();
    const int status = qe::runApplication(app, commandLine.getConfig(), timesPath.empty() ? feeder : &timer);
    if (!timesPath.empty() && !timer.write(timesPath)) {
        std::fprintf(stderr, "quintavo: cannot write the frame times to %s\n", timesPath.c_str());
        return status == 0 ? 2 : status;
    }
    return status;
}
