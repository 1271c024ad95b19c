#pragma once

#include <memory>
#include <string>
#include <thread>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "ApiServer.h"
#include "Storage.h"
#include "TestDatabase.h"
#include "VerifierPool.h"

/// The server in the test's own process on a free loopback port: its storage on a fresh database,
/// its workers playing game (the fake one by default).
class TestServer {
public:
    struct Options {
        std::string db = "sqlite";
        std::string game = fakeGame();
        std::string site;
        double rate = 0.0;
        int workers = 2;
        int verifySeconds = 5;  ///< the wall-clock limit of one verification
        bool verify = true;  ///< false: games stay queued
    };

    explicit TestServer(Options options);
    ~TestServer();

    bool ready() const { return m_port > 0; }
    const std::string& missing() const { return m_database.missing(); }
    Storage& storage() { return *m_storage; }
    int port() const { return m_port; }
    httplib::Client client() const;

    /// A new player: {id, token}.
    nlohmann::json newPlayer(const std::string& name = "Ann");
    /// POST /api/games; the response.
    httplib::Result submit(const std::string& token, const std::string& replay, long long claim);
    /// The game once it is no longer queued (or after a bounded wait, still queued).
    nlohmann::json waitForVerdict(const std::string& game);

    /// Starts the workers of a server built with verify = false.
    void startWorkers();

private:
    Options m_options;
    TestDatabase m_database;
    std::unique_ptr<Storage> m_storage;
    std::unique_ptr<VerifierPool> m_pool;
    std::unique_ptr<ApiServer> m_api;
    std::thread m_thread;
    int m_port = -1;
};
