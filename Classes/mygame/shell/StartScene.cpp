#include "mygame/shell/StartScene.h"

#include <cstring>

#include "mygame/fever/FeverMgr.h"

namespace {

using Kind = StartScene::Kind;

// A score as the end screen takes it: decimal digits only (no sign), 0 to MAX_SCORE.
bool readScore(const std::string& text, int32_t& out) {
    if (text.empty() || text.size() > 9) {
        return false;
    }
    int32_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + (c - '0');
    }
    if (value > FeverMgr::MAX_SCORE) {
        return false;
    }
    out = value;
    return true;
}

// "SCORE:BEST" after "end:".
bool readEnd(const std::string& rest, StartScene& out) {
    const std::size_t colon = rest.find(':');
    return colon != std::string::npos && readScore(rest.substr(0, colon), out.score) &&
           readScore(rest.substr(colon + 1), out.best);
}

// "YYYY-MM-DD" after "daily:", "ID" after "challenge:".
bool readDaily(const std::string& rest, StartScene& out) {
    return RankedGame::parse("daily:" + rest, out.ranked);
}

bool readChallenge(const std::string& rest, StartScene& out) {
    return RankedGame::parse("challenge:" + rest, out.ranked);
}

// One form of name: the whole name, or a prefix whose rest `read` takes.
struct Form {
    const char* name;
    Kind kind;
    bool (*read)(const std::string& rest, StartScene& out);  ///< null: the name stands alone
};

const Form FORMS[] = {
    {"menu", Kind::Menu, nullptr},
    {"game", Kind::Game, nullptr},
    {"tutorial", Kind::Tutorial, nullptr},
    {"end:", Kind::End, readEnd},
    {"daily:", Kind::Ranked, readDaily},
    {"challenge:", Kind::Ranked, readChallenge},
};

}  // namespace

std::string StartScene::expected() {
    return "menu, game, tutorial or end:SCORE:BEST (scores from 0 to " +
           std::to_string(FeverMgr::MAX_SCORE) + ")";
}

bool StartScene::parse(const std::string& name, StartScene& out) {
    for (const Form& form : FORMS) {
        StartScene scene;
        scene.kind = form.kind;
        const std::size_t length = std::strlen(form.name);
        if (form.read == nullptr ? name == form.name
                                 : name.compare(0, length, form.name) == 0 &&
                                       form.read(name.substr(length), scene)) {
            out = scene;
            return true;
        }
    }
    return false;
}
