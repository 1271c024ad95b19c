#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace qe {

/// A plain HTTP/1.1 client for one server, blocking: each request waits for its answer or its
/// time-out. Answers are bounded (MAX_BODY); nothing in them is trusted here, the caller checks
/// what it reads. Call it off the main thread when a frame must not wait.
class HttpClient {
public:
    /// The most of an answer's body that is read; a longer one is an error.
    static constexpr std::size_t MAX_BODY = 2 * 1024 * 1024;

    struct Response {
        /// The HTTP status; 0 when no answer came (error says why).
        int status = 0;
        std::string body;
        std::string error;
    };
    using Headers = std::vector<std::pair<std::string, std::string>>;

    /// baseUrl: "http://HOST[:PORT]", without a path.
    explicit HttpClient(std::string baseUrl, double timeoutSeconds = 10.0);

    Response get(const std::string& path, const Headers& headers = {}) const;
    /// method: POST, PUT or DELETE; the body is sent as contentType.
    Response send(const std::string& method, const std::string& path, const Headers& headers,
                  const std::string& body, const std::string& contentType) const;

private:
    std::string m_baseUrl;
    double m_timeout;
};

}  // namespace qe
