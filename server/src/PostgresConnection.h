#pragma once

#include <memory>
#include <string>

#include "SqlConnection.h"

struct pg_conn;

/// A connection to PostgreSQL through libpq. Parameters travel apart from the statement
/// (PQexecParams), bytes as binary; a dropped connection is opened again on its next use.
class PostgresConnection : public SqlConnection {
public:
    static std::unique_ptr<SqlConnection> open(const std::string& url, Status& status);
    ~PostgresConnection() override;

    Dialect dialect() const override { return Dialect::Postgres; }
    Status run(const std::string& sql, const std::vector<Value>& params, std::vector<Row>* rows,
               long long* changes) override;
    Status begin() override { return run("BEGIN", {}, nullptr, nullptr); }

    /// The statement with each `?` numbered `$1`, `$2`, ... (the storage's statements hold no
    /// `?` of their own inside strings).
    static std::string numberPlaceholders(const std::string& sql);

private:
    explicit PostgresConnection(pg_conn* connection) : m_connection(connection) {}

    pg_conn* m_connection;
};
