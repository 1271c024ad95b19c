#include "SqliteConnection.h"

#include <sqlite3.h>

namespace {

constexpr int BUSY_TIMEOUT_MS = 10000;

Status failure(sqlite3* db, const std::string& what) {
    return Status::error("sqlite: " + what + ": " + sqlite3_errmsg(db));
}

// Statements kept prepared per connection: the storage runs a few dozen texts over and over.
constexpr std::size_t KEPT_STATEMENTS = 64;

// A statement reset (its read snapshot given up: a statement left stepping would hold the WAL
// back from its checkpoint) and unbound on every path out, or finalized when it is not kept.
struct Statement {
    sqlite3_stmt* handle = nullptr;
    bool kept = false;
    ~Statement() {
        if (kept) {
            sqlite3_reset(handle);
            sqlite3_clear_bindings(handle);
        } else {
            sqlite3_finalize(handle);
        }
    }
};

}  // namespace

std::unique_ptr<SqlConnection> SqliteConnection::open(const std::string& path, Status& status) {
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        status = Status::error("sqlite: cannot open " + path + ": " +
                               (db ? sqlite3_errmsg(db) : "out of memory"));
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, BUSY_TIMEOUT_MS);
    std::unique_ptr<SqliteConnection> connection(new SqliteConnection(db));
    // WAL: readers never wait for the writer; NORMAL: a commit survives a killed process (only a
    // power cut may lose the last ones). Pages are read through a map of the file instead of
    // copied into each connection's cache; a WAL grown under a burst is cut back once it restarts.
    for (const char* pragma : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL",
                               "PRAGMA foreign_keys=ON", "PRAGMA mmap_size=268435456",
                               "PRAGMA journal_size_limit=67108864"}) {
        status = connection->run(pragma, {}, nullptr, nullptr);
        if (!status.isOk()) {
            return nullptr;
        }
    }
    return connection;
}

SqliteConnection::~SqliteConnection() {
    for (auto& [sql, statement] : m_statements) {
        sqlite3_finalize(statement);
    }
    sqlite3_close(m_db);
}

Status SqliteConnection::run(const std::string& sql, const std::vector<Value>& params,
                             std::vector<Row>* rows, long long* changes) {
    Statement statement;
    const auto found = m_statements.find(sql);
    if (found != m_statements.end()) {
        statement.handle = found->second;
        statement.kept = true;
    } else {
        const bool keep = m_statements.size() < KEPT_STATEMENTS;
        if (sqlite3_prepare_v3(m_db, sql.c_str(), int(sql.size()), keep ? SQLITE_PREPARE_PERSISTENT : 0,
                               &statement.handle, nullptr) != SQLITE_OK) {
            return failure(m_db, "prepare");
        }
        if (keep && statement.handle) {
            m_statements.emplace(sql, statement.handle);
            statement.kept = true;
        }
    }
    for (std::size_t i = 0; i < params.size(); ++i) {
        const Value& value = params[i];
        const int at = int(i) + 1;
        int rc = SQLITE_OK;
        switch (value.type) {
            case Value::Type::Null: rc = sqlite3_bind_null(statement.handle, at); break;
            case Value::Type::Int: rc = sqlite3_bind_int64(statement.handle, at, value.integer); break;
            case Value::Type::Text:
                rc = sqlite3_bind_text(statement.handle, at, value.bytes.data(), int(value.bytes.size()),
                                       SQLITE_TRANSIENT);
                break;
            case Value::Type::Blob:
                rc = sqlite3_bind_blob(statement.handle, at, value.bytes.data(), int(value.bytes.size()),
                                       SQLITE_TRANSIENT);
                break;
        }
        if (rc != SQLITE_OK) {
            return failure(m_db, "bind");
        }
    }
    for (;;) {
        const int rc = sqlite3_step(statement.handle);
        if (rc == SQLITE_DONE) {
            break;
        }
        if (rc != SQLITE_ROW) {
            if ((sqlite3_extended_errcode(m_db) & 0xff) == SQLITE_CONSTRAINT) {
                return Status::conflict(std::string("sqlite: ") + sqlite3_errmsg(m_db));
            }
            return failure(m_db, "step");
        }
        if (!rows) {
            continue;
        }
        Row row;
        const int columns = sqlite3_column_count(statement.handle);
        for (int c = 0; c < columns; ++c) {
            Value value;
            switch (sqlite3_column_type(statement.handle, c)) {
                case SQLITE_NULL: break;
                case SQLITE_INTEGER:
                    value = Value::of(static_cast<long long>(sqlite3_column_int64(statement.handle, c)));
                    break;
                default: {
                    const void* data = sqlite3_column_blob(statement.handle, c);
                    const int size = sqlite3_column_bytes(statement.handle, c);
                    value.type = Value::Type::Text;
                    value.bytes.assign(static_cast<const char*>(data ? data : ""), std::size_t(size));
                }
            }
            row.push_back(std::move(value));
        }
        rows->push_back(std::move(row));
    }
    if (changes) {
        *changes = sqlite3_changes64(m_db);
    }
    return Status::ok();
}
