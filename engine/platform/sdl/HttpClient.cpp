/*
 * Sends blocking HTTP requests through httplib and turns each outcome into a plain response. A get
 * is a send without body or content type; send gathers the answer piece by piece under a size cap,
 * and failures come back as text in the response's error, not as exceptions from here.
 */
#include "qe/HttpClient.h"

#include <httplib.h>

namespace qe {

namespace {

httplib::Headers toHeaders(const HttpClient::Headers& headers) {
    httplib::Headers out;
    for (const auto& header : headers) {
        out.emplace(header.first, header.second);
    }
    return out;
}

// The length flag is tested first: a receiver that refuses data makes httplib report a cancelled
// request, which would hide the real reason.
HttpClient::Response toResponse(const httplib::Result& result, bool tooLong) {
    HttpClient::Response response;
    if (tooLong) {
        response.error = "the answer is longer than " + std::to_string(HttpClient::MAX_BODY) + " bytes";
        return response;
    }
    if (!result) {
        response.error = httplib::to_string(result.error());
        return response;
    }
    response.status = result->status;
    response.body = result->body;
    return response;
}

}  // namespace

HttpClient::HttpClient(std::string baseUrl, double timeoutSeconds)
    : m_baseUrl(std::move(baseUrl)), m_timeout(timeoutSeconds) {}

HttpClient::Response HttpClient::get(const std::string& path, const Headers& headers) const {
    return send("GET", path, headers, std::string(), std::string());
}

HttpClient::Response HttpClient::send(const std::string& method, const std::string& path,
                                      const Headers& headers, const std::string& body,
                                      const std::string& contentType) const {
    httplib::Client client(m_baseUrl);
    // Splits the fractional timeout: 2.5 becomes 2 seconds and 500000 microseconds. Connecting,
    // reading and writing each get the full amount, so a whole request may take longer.
    const auto seconds = static_cast<time_t>(m_timeout);
    const auto micros = static_cast<time_t>((m_timeout - double(seconds)) * 1e6);
    client.set_connection_timeout(seconds, micros);
    client.set_read_timeout(seconds, micros);
    client.set_write_timeout(seconds, micros);
    bool tooLong = false;
    std::string received;
    httplib::Request request;
    request.method = method;
    request.path = path;
    request.headers = toHeaders(headers);
    if (!contentType.empty()) {
        request.headers.emplace("Content-Type", contentType);
    }
    request.body = body;
    request.content_receiver = [&received, &tooLong](const char* data, size_t length, uint64_t,
                                                      uint64_t) {
        // Checked before appending, so the buffer never exceeds MAX_BODY; a body of exactly that
        // size still passes.
        if (received.size() + length > MAX_BODY) {
            tooLong = true;
            return false;
        }
        received.append(data, length);
        return true;
    };
    httplib::Result result = client.send(request);
    // With a content receiver set, httplib leaves the result's body empty, so the gathered bytes
    // are moved in.
    if (result && !tooLong) {
        result->body = std::move(received);
    }
    return toResponse(result, tooLong);
}

}  // namespace qe
