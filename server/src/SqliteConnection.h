#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "SqlConnection.h"

struct sqlite3;
struct sqlite3_stmt;

/// A connection to an SQLite file in WAL mode: readers do not wait for the writer, and a writer
/// waits for another for up to a few seconds. Each statement text it runs is prepared once and
/// kept (up to a few dozen texts).
class SqliteConnection : public SqlConnection {
public:
    static std::unique_ptr<SqlConnection> open(const std::string& path, Status& status);
    ~SqliteConnection() override;

    Dialect dialect() const override { return Dialect::Sqlite; }
    Status run(const std::string& sql, const std::vector<Value>& params, std::vector<Row>* rows,
               long long* changes) override;
    Status begin() override { return run("BEGIN IMMEDIATE", {}, nullptr, nullptr); }

private:
    explicit SqliteConnection(sqlite3* db) : m_db(db) {}

    sqlite3* m_db;
    std::unordered_map<std::string, sqlite3_stmt*> m_statements;
};
