/*
 * Gives each test a database of its own and prepares what the fake game plays. The constructor
 * either sets a URL or leaves it empty; on the PostgreSQL path it also records why, and the
 * destructor uses the same URL to decide whether there is a database to drop. The free functions
 * stand apart from the class: one yields a path to a shared copy of the fake game, the other
 * composes replay text.
 */
#include "TestDatabase.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "PostgresConnection.h"
#include "Secrets.h"

std::string TestDatabase::clusterUrl() {
    std::ifstream in(QUINTAVO_BINARY_DIR "/server-pg/url");
    std::string url;
    std::getline(in, url);
    return url;
}

TestDatabase::TestDatabase(const std::string& kind) : m_kind(kind) {
    if (kind == "sqlite") {
        // mkdtemp replaces the X's in place, so afterwards pattern itself is the name of the new
        // folder.
        std::string pattern = std::filesystem::temp_directory_path().string() + "/quintavo-db-XXXXXX";
        m_path = mkdtemp(&pattern[0]) ? pattern : "";
        m_url = "sqlite:" + m_path + "/scores.db";
        return;
    }
    const std::string cluster = clusterUrl();
    if (cluster.empty()) {
        m_missing = "no PostgreSQL cluster (" QUINTAVO_BINARY_DIR "/server-pg/url; see scripts/pg-cluster.sh)";
        return;
    }
    Status status;
    std::unique_ptr<SqlConnection> admin = PostgresConnection::open(cluster, status);
    if (!admin) {
        m_missing = status.message();
        return;
    }
    // A name of our own making: identifiers cannot be bound parameters.
    m_path = "test_" + Secrets::sha256(Secrets::randomId(16)).substr(0, 16);
    status = admin->run("CREATE DATABASE " + m_path, {});
    if (!status.isOk()) {
        m_missing = status.message();
        return;
    }
    const std::string from = "postgresql:///postgres";
    m_url = "postgresql:///" + m_path + cluster.substr(from.size());
}

TestDatabase::~TestDatabase() {
    if (m_kind == "sqlite") {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    } else if (!m_url.empty()) {
        Status status;
        std::unique_ptr<SqlConnection> admin = PostgresConnection::open(clusterUrl(), status);
        if (admin) {
            // PostgreSQL cannot drop the database a session is connected to, hence the connection
            // to the cluster's own one. FORCE ends sessions still open on the test's database,
            // which would otherwise make the drop fail.
            admin->run("DROP DATABASE IF EXISTS " + m_path + " WITH (FORCE)", {});
        }
    }
}

std::string fakeGame() {
    static const std::string path = [] {
        std::string pattern = std::filesystem::temp_directory_path().string() + "/quintavo-fake-game-XXXXXX";
        if (!mkdtemp(&pattern[0])) {
            return std::string(QUINTAVO_FAKE_GAME);
        }
        const std::string copy = pattern + "/fake_game.sh";
        std::filesystem::copy_file(QUINTAVO_FAKE_GAME, copy);
        // mkdtemp creates the folder with mode 0700, which would keep other users from reaching
        // the copy.
        std::filesystem::permissions(pattern, std::filesystem::perms(0755));
        std::filesystem::permissions(copy, std::filesystem::perms(0755));
        // The atexit handler cannot capture, so the name is a static. It is constructed before the
        // handler is registered, so it is destroyed only after the handler has run.
        static std::string folder;
        folder = pattern;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        });
        return copy;
    }();
    return path;
}

std::string fakeReplay(const std::string& scene, const std::string& fake, int frames, const std::string& seeds,
                       const std::string& dt) {
    std::string text = "quintavo-replay 1\nsize 540 960\ntime 3 10 0 2027 1 4\nscene " + scene + "\n";
    if (!seeds.empty()) {
        text += "seeds " + seeds + "\n";
    }
    text += "# fake: " + fake + "\n";
    // Frames are numbered from 0: three frames of the default dt give "0 dt 0.016666" up to "2 dt
    // 0.016666".
    for (int frame = 0; frame < frames; ++frame) {
        text += std::to_string(frame) + " dt " + dt + "\n";
    }
    return text;
}
