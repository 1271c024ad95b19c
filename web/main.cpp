#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "AutoplayBot.h"
#include "CommandLine.h"
#include "InputScript.h"
#include "WebHost.h"
#include "mygame/shell/AndroidPlugin.h"
#include "mygame/shell/QuintavoApp.h"
#include "qe/Application.h"
#include "qe/LocalTime.h"

// The page's entry: page.js turns the URL's parameters into the desktop's options (the same
// rules, the same messages), fetches the input script into /input/ and calls this. Everything
// here outlives main, which returns once the page's frame loop is set up.

extern "C" void qe_page_error(const char* message);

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
    return qe::runApplication(app, commandLine.getConfig(), feeder);
}
