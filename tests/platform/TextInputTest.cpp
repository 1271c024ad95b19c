// The desktop's keys with text input off and on: off, every key reaches the game as it always
// has and typed text is dropped; on, characters (digits and '+' too) come as text, Backspace
// and Enter as the editing keys, Escape still as back.
#include <SDL.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FrameSteps.h"
#include "HeadlessEngine.h"
#include "mygame/shell/QuintavoApp.h"
#include "qe/Application.h"
#include "qe/InputQueue.h"
#include "qe/KeyCode.h"
#include "qe/TextInput.h"

namespace {

using qetest::FrameSteps;
using qetest::sdlWindow;

// What the game got, one word a queue item: "+6" pressed, "-6" released, "'text'".
class Heard : public qe::InputQueue::Observer {
public:
    void onDispatch(const qe::InputQueue::Item& item) override {
        using Kind = qe::InputQueue::Kind;
        if (item.kind == Kind::KeyPressed || item.kind == Kind::KeyReleased) {
            items.push_back((item.kind == Kind::KeyPressed ? "+" : "-") + std::to_string(item.keyCode));
        } else if (item.kind == Kind::Text) {
            items.push_back("'" + item.text + "'");
        }
    }
    std::vector<std::string> items;
};

void pushKey(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
    for (Uint32 type : {Uint32(SDL_KEYDOWN), Uint32(SDL_KEYUP)}) {
        SDL_Event event{};
        event.type = type;
        event.key.windowID = SDL_GetWindowID(sdlWindow());
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = key;
        event.key.keysym.mod = mod;
        SDL_PushEvent(&event);
    }
}

void pushText(const char* text) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    event.text.windowID = SDL_GetWindowID(sdlWindow());
    SDL_strlcpy(event.text.text, text, sizeof event.text.text);
    SDL_PushEvent(&event);
}

// The keys a player types a name with, and what SDL makes of the characters among them.
void typeAName() {
    pushKey(SDLK_a);
    pushText("a");
    pushKey(SDLK_0);
    pushText("0");
    pushKey(SDLK_EQUALS);
    pushText("=");
    pushKey(SDLK_KP_PLUS);
    pushText("+");
    pushKey(SDLK_BACKSPACE);
    pushKey(SDLK_RETURN);
    pushKey(SDLK_KP_ENTER);
    pushKey(SDLK_ESCAPE);
}

}  // namespace

TEST(TextInputTest, KeysTypeTextOnlyWhileTextInputIsOn) {
    qe::AppConfig config = qetest::windowConfig(false, qetest::makeTempDir());
    QuintavoApp app;
    app.setStartScene("game");  // back pauses and resumes; in the menu twice would leave
    Heard heard;
    qe::InputQueue::getInstance().setObserver(&heard);
    std::vector<std::string> off;
    std::vector<std::string> on;
    std::vector<std::string> offAgain;
    FrameSteps steps;
    steps.at(10, [] { typeAName(); });
    steps.at(11, [&] {
        off.swap(heard.items);
        qe::TextInput::start();
        typeAName();
    });
    steps.at(12, [&] {
        on.swap(heard.items);
        qe::TextInput::stop();
        typeAName();
    });
    steps.at(13, [&] { offAgain.swap(heard.items); });
    config.frames = 14;
    EXPECT_EQ(qe::runApplication(app, config, &steps), 0);
    qe::InputQueue::getInstance().setObserver(nullptr);

    // As before text input: the speed keys, Backspace and Escape as back, Enter and text unheard.
    const std::vector<std::string> asAlways = {"+134", "-134", "+133", "-133", "+133", "-133",
                                               "+6",   "-6",   "+6",   "-6"};
    EXPECT_EQ(off, asAlways);
    EXPECT_EQ(on, (std::vector<std::string>{"'a'", "'0'", "'='", "'+'", "+67", "-67", "+66", "-66", "+66",
                                            "-66", "+6", "-6"}));
    EXPECT_EQ(offAgain, asAlways);
    EXPECT_FALSE(qe::TextInput::isActive());
}
