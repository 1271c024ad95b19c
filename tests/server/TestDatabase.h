#pragma once

#include <string>

/// A database of its own for one test: a fresh SQLite file, or a fresh database in the
/// throw-away PostgreSQL cluster that CTest starts (scripts/pg-cluster.sh) — dropped at the end.
class TestDatabase {
public:
    /// kind is "sqlite" or "postgresql".
    explicit TestDatabase(const std::string& kind);
    ~TestDatabase();

    /// The URL for Storage::open and --db; empty when the kind is not available here.
    const std::string& url() const { return m_url; }
    /// Why url() is empty.
    const std::string& missing() const { return m_missing; }

    /// The throw-away cluster's URL (its `postgres` database), or "".
    static std::string clusterUrl();

private:
    std::string m_kind;
    std::string m_url;
    std::string m_missing;
    std::string m_path;  ///< the SQLite file's folder, or the PostgreSQL database's name
};

/// tests/server/fake_game.sh copied once into a folder of /tmp that every user may read: a root
/// server plays it as nobody, whose reach a checkout in a private home folder is out of.
std::string fakeGame();

/// A ranked game's replay for the fake game (tests/server/fake_game.sh): its scene and seeds
/// lines, the "# fake:" line telling the fake what to do, and frames frames of dt seconds.
std::string fakeReplay(const std::string& scene, const std::string& fake, int frames = 3,
                       const std::string& seeds = "1440 77", const std::string& dt = "0.016666");
