#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "RateLimiter.h"
#include "SiteFiles.h"
#include "Storage.h"

namespace httplib {
class ContentReader;
class Server;
struct Request;
struct Response;
}  // namespace httplib

/// The HTTP API over the storage, and the site at `/`. Every body is read through a bounded
/// reader (a huge or endless one stops at its limit), every client is rate-limited by address
/// before its body is read, and every answer is JSON: the data, or {"error": one line}.
class ApiServer {
public:
    struct Options {
        std::string site;  ///< "" for no site
        double requestsPerSecond = 0.0;
    };

    /// queued is called after each accepted game (it wakes a verification worker).
    ApiServer(Storage& storage, Options options, std::function<void()> queued);
    ~ApiServer();

    /// Binds host:port (port 0: any free one); the port bound, or -1.
    int bind(const std::string& host, int port);
    /// Serves until stop(); false when it could not.
    bool run();
    void stop();

private:
    void routes();
    /// The player whose token the request bears, or false with 401 answered.
    bool authenticate(const httplib::Request& request, httplib::Response& response, Storage::Player& player);
    /// The same, for the player its path names (/api/players/P).
    bool authenticateOwner(const httplib::Request& request, httplib::Response& response, Storage::Player& player);
    /// The body's {"name": N} (optional unless required), or false with the error answered.
    bool readNameBody(const httplib::ContentReader& reader, bool required,
                      std::optional<std::string>& name, httplib::Response& response) const;
    void fail(httplib::Response& response, int status, const std::string& reason) const;
    void storageFailed(httplib::Response& response, const Status& status) const;

    Storage& m_storage;
    Options m_options;
    std::function<void()> m_queued;
    SiteFiles m_site;
    RateLimiter m_requests;
    RateLimiter m_games;
    std::unique_ptr<httplib::Server> m_http;
};
