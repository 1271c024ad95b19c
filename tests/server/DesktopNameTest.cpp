// The desktop game against the real server: a daily game played to its end screen asks for the
// player's name, and the name typed there is the one on the board; the board panel's Name
// renames the player and its Delete me deletes it, on the server and in the data folder.
// Each run plays an input script and goes on idling until the server shows what it did (the
// sending is on a thread of its own); it is then stopped. The replay is verified by the real
// game, so the test is skipped where the verifier's user cannot run it.

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "TestServer.h"
#include "Verifier.h"

namespace {

using json = nlohmann::json;

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The game in a process of its own, stopped (if it still runs) when the object goes.
class GameRun {
public:
    GameRun(const std::vector<std::string>& arguments, const std::string& log) {
        m_pid = fork();
        if (m_pid == 0) {
            const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (out >= 0) {
                dup2(out, 1);
                dup2(out, 2);
            }
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            std::vector<char*> argv;
            static std::string exe = QUINTAVO_EXE;
            argv.push_back(&exe[0]);
            for (const std::string& argument : arguments) {
                argv.push_back(const_cast<char*>(argument.c_str()));
            }
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
    }
    ~GameRun() { stop(); }
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    bool running() {
        if (m_pid <= 0) {
            return false;
        }
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            return false;
        }
        return true;
    }
    void stop() {
        if (running()) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
    }

private:
    pid_t m_pid = -1;
};

class DesktopNameTest : public testing::Test {
protected:
    void SetUp() override {
        if (!Verifier::gameRunnable(QUINTAVO_EXE)) {
            GTEST_SKIP() << "the verifier's user (nobody, under root) cannot reach " << QUINTAVO_EXE;
        }
        std::string pattern = std::filesystem::temp_directory_path().string() + "/quintavo-names-XXXXXX";
        ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
        dir = pattern;
        data = dir + "/data";
        TestServer::Options options;
        options.game = QUINTAVO_EXE;
        options.verifySeconds = 120;  // a sanitizer build's game plays several times slower
        server = std::make_unique<TestServer>(options);
        ASSERT_TRUE(server->ready());
    }
    void TearDown() override {
        server.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    // Runs the game on an input script until what the server shows passes the check (or the
    // bounded wait ends, or the game does); false when it never did.
    bool runUntil(const std::string& name, const std::vector<std::string>& arguments, const std::string& script,
                  const std::function<bool()>& done) {
        std::ofstream(dir + "/" + name + ".txt") << script;
        std::vector<std::string> all = {"--headless", "--fast", "--frames", "1440000", "--data-dir", data,
                                        "--server", "http://127.0.0.1:" + std::to_string(server->port()),
                                        "--input", dir + "/" + name + ".txt"};
        all.insert(all.end(), arguments.begin(), arguments.end());
        GameRun run(all, dir + "/" + name + ".log");
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
        while (std::chrono::steady_clock::now() < deadline) {
            if (done()) {
                return true;
            }
            if (!run.running()) {
                return done();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    json board() {
        httplib::Result result = server->client().Get("/api/boards/daily/2027-01-04");
        return result && result->status == 200 ? json::parse(result->body, nullptr, false) : json();
    }
    bool boardShows(const std::string& name) {
        const json read = board();
        if (!read.is_object() || !read["entries"].is_array()) {
            return false;
        }
        for (const json& entry : read["entries"]) {
            if (entry.value("name", json()).is_string() && entry["name"] == name) {
                return true;
            }
        }
        return false;
    }
    std::string kept() { return readFile(data + "/ranked-player.txt"); }

    std::string dir;
    std::string data;
    std::unique_ptr<TestServer> server;
};

// Where the menu's and the panel's buttons are (design units, y up), after the menu has come in.
constexpr const char* OPEN_BOARDS = "120 began 0 270 227\n121 ended 0 270 227\n";

TEST_F(DesktopNameTest, TheNameTypedOnTheEndScreenIsOnTheBoardAndThePanelRenamesAndDeletesIt) {
    // The daily game ends at about frame 6200 by its clock; the field asks on its end screen.
    ASSERT_TRUE(runUntil("play", {"--scene", "daily:2027-01-04", "--time", "2027-01-04T10:00", "--record", dir + "/play-run.txt"},
                         "6400 text \"Ann\"\n6401 text \" B\"\n6402 key 66\n",
                         [this] { return boardShows("Ann B"); }))
        << board().dump() << readFile(dir + "/play.log");
    EXPECT_EQ(kept().substr(kept().find('\n') + 1), "name Ann B\n");
    EXPECT_EQ(board()["total"], 1);

    // Name on the panel: the field holds the current name; five backspaces, a new one, OK.
    ASSERT_TRUE(runUntil("rename", {"--scene", "menu"},
                         std::string(OPEN_BOARDS) + "160 began 0 162 250\n161 ended 0 162 250\n" +
                             "200 key 67\n200 key 67\n200 key 67\n200 key 67\n200 key 67\n201 text \"Bo\"\n202 key 66\n",
                         [this] { return boardShows("Bo"); }))
        << board().dump() << readFile(dir + "/rename.log");
    EXPECT_EQ(kept().substr(kept().find('\n') + 1), "name Bo\n");

    // Delete me, then Yes: the player and its game leave the board and the data folder.
    ASSERT_TRUE(runUntil("delete", {"--scene", "menu"},
                         std::string(OPEN_BOARDS) + "160 began 0 378 250\n161 ended 0 378 250\n" +
                             "200 began 0 174 414\n201 ended 0 174 414\n",
                         [this] { return board()["total"] == 0 && !std::filesystem::exists(data + "/ranked-player.txt"); }))
        << board().dump() << readFile(dir + "/delete.log");
}

// Skip (back on the field) sends the game unnamed, and the kept player remembers it, so the
// next ranked game does not ask again.
TEST_F(DesktopNameTest, SkipSendsTheGameUnnamedAndIsRemembered) {
    ASSERT_TRUE(runUntil("skip", {"--scene", "daily:2027-01-04", "--time", "2027-01-04T10:00", "--record", dir + "/skip-run.txt"},
                         "6400 key 6\n", [this] { return board()["total"] == 1; }))
        << board().dump() << readFile(dir + "/skip.log");
    EXPECT_TRUE(board()["entries"][0]["name"].is_null()) << board().dump();
    EXPECT_EQ(kept().substr(kept().find('\n') + 1), "skipped\n");
}

}  // namespace
