/*
 * Runs the API server and its verification workers inside the test process and talks to them over
 * real HTTP. The constructor builds in order of dependence: database, storage, worker pool, API,
 * then the listening thread. If a step up to binding fails, the port is not positive and ready()
 * is false, so tests check that before using the rest. Requests go through client(), which makes a
 * new connection object for each call.
 */
#include "TestServer.h"

#include <chrono>

#include "Limits.h"

namespace {

Verifier testVerifier(const std::string& game, int wallSeconds) {
    Verifier::Options options;
    options.game = game;
    options.cpuSeconds = Limits::VERIFY_CPU_SECONDS;
    options.wallSeconds = wallSeconds;
#ifndef QUINTAVO_SANITIZED_GAME
    // Sanitizers such as AddressSanitizer reserve a huge range of virtual addresses at startup, so
    // a game built with one could not start under this limit.
    options.addressSpace = Limits::VERIFY_ADDRESS_SPACE;
#endif
    options.traceBytes = Limits::VERIFY_TRACE_BYTES;
    return Verifier(options);
}

}  // namespace

TestServer::TestServer(Options options) : m_options(std::move(options)), m_database(m_options.db) {
    if (m_database.url().empty()) {
        return;
    }
    Status status;
    m_storage = Storage::open(m_database.url(), status);
    if (!m_storage) {
        return;
    }
    m_pool = std::make_unique<VerifierPool>(*m_storage, testVerifier(m_options.game, m_options.verifySeconds), m_options.workers);
    ApiServer::Options api;
    api.site = m_options.site;
    api.requestsPerSecond = m_options.rate;
    // The callback reaches the pool through this, so the pool must exist before the API can serve
    // and must outlive its last request.
    m_api = std::make_unique<ApiServer>(*m_storage, api, [this] { m_pool->notify(); });
    // Port 0 lets the system pick a free one, so tests running in parallel do not collide.
    m_port = m_api->bind("127.0.0.1", 0);
    if (m_port > 0) {
        m_thread = std::thread([this] { m_api->run(); });
        if (m_options.verify) {
            m_pool->start();
        }
        // Serving once the listening thread has started its loop.
        for (int i = 0; i < 200 && !client().Get("/healthz"); ++i) {
            // 200 tries 10 ms apart wait about two seconds plus the time of the requests. Running
            // out of tries is not reported: ready() only tells that the port was bound.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
}

TestServer::~TestServer() {
    if (m_api) {
        // The API stops first and its thread is joined before the pool stops, so no request can
        // notify a pool that is shutting down. Each step is guarded because the constructor may
        // have returned early.
        m_api->stop();
    }
    if (m_thread.joinable()) {
        m_thread.join();
    }
    if (m_pool) {
        m_pool->stop();
    }
}

void TestServer::startWorkers() {
    m_pool->start();
}

httplib::Client TestServer::client() const {
    httplib::Client client("127.0.0.1", m_port);
    client.set_read_timeout(30);
    return client;
}

nlohmann::json TestServer::newPlayer(const std::string& name) {
    httplib::Result result = client().Post("/api/players", nlohmann::json{{"name", name}}.dump(), "application/json");
    // A failed request or any status but 201 gives a null JSON value, so callers can test for that
    // instead of catching a parse error.
    return result && result->status == 201 ? nlohmann::json::parse(result->body) : nlohmann::json();
}

httplib::Result TestServer::submit(const std::string& token, const std::string& replay, long long claim) {
    httplib::Headers headers = {{"Authorization", "Bearer " + token},
                                {"X-Quintavo-Score", std::to_string(claim)}};
    return client().Post("/api/games", headers, replay, "text/plain");
}

nlohmann::json TestServer::waitForVerdict(const std::string& game) {
    nlohmann::json body;
    // 9000 polls 20 ms apart bound the wait to about three minutes plus request time. If no
    // request ever succeeded, the result is null instead of a queued game.
    for (int i = 0; i < 9000; ++i) {
        httplib::Result result = client().Get("/api/games/" + game);
        if (result && result->status == 200) {
            body = nlohmann::json::parse(result->body);
            if (body["status"] != "queued") {
                return body;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return body;
}
