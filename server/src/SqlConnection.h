#pragma once

#include <string>
#include <vector>

#include "Status.h"

/// One connection to a SQL database: the seam between the storage's queries, written once, and
/// each back end's client library. Statements take their values as bound parameters, written
/// `?` (the PostgreSQL connection numbers them), never inside the text.
class SqlConnection {
public:
    enum class Dialect { Sqlite, Postgres };

    struct Value {
        enum class Type { Null, Int, Text, Blob };
        Type type = Type::Null;
        long long integer = 0;
        std::string bytes;  ///< Text and Blob

        static Value null() { return {}; }
        static Value of(long long v) { return {Type::Int, v, {}}; }
        static Value of(const std::string& v) { return {Type::Text, 0, v}; }
        static Value blob(const std::string& v) { return {Type::Blob, 0, v}; }
        bool isNull() const { return type == Type::Null; }
    };
    using Row = std::vector<Value>;

    virtual ~SqlConnection() = default;

    virtual Dialect dialect() const = 0;
    /// Runs one statement; rows (when given) receive what it returns, changes the rows it changed.
    virtual Status run(const std::string& sql, const std::vector<Value>& params,
                       std::vector<Row>* rows = nullptr, long long* changes = nullptr) = 0;
    /// A transaction that will write (SQLite takes its write lock at once, so two writers never
    /// deadlock upgrading).
    virtual Status begin() = 0;
    Status commit() { return run("COMMIT", {}); }
    Status rollback() { return run("ROLLBACK", {}); }
};
