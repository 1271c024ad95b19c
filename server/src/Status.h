#pragma once

#include <string>
#include <utility>

/// What a storage call or a check came to: ok, or a kind of failure with one line for the log or
/// the client.
class Status {
public:
    enum class Code { Ok, NotFound, Conflict, Invalid, Error };

    Status() = default;
    static Status ok() { return Status(); }
    static Status notFound(std::string message = "not found") { return {Code::NotFound, std::move(message)}; }
    static Status conflict(std::string message) { return {Code::Conflict, std::move(message)}; }
    static Status invalid(std::string message) { return {Code::Invalid, std::move(message)}; }
    static Status error(std::string message) { return {Code::Error, std::move(message)}; }

    bool isOk() const { return m_code == Code::Ok; }
    Code code() const { return m_code; }
    const std::string& message() const { return m_message; }

private:
    Status(Code code, std::string message) : m_code(code), m_message(std::move(message)) {}

    Code m_code = Code::Ok;
    std::string m_message;
};
