/*
 * Runs SQL statements on one PostgreSQL connection through libpq and converts values both ways.
 * open() hands out an object only once the connection is up, and the destructor closes it. run()
 * first restores a lost connection, then numbers the placeholders, sends the parameters beside the
 * statement, and turns the result into rows, a change count or a Status.
 */
#include "PostgresConnection.h"

#include <cstdlib>

#include <libpq-fe.h>

namespace {

// Type OIDs of the columns the storage reads (pg_type.h).
constexpr Oid BYTEA_OID = 17;
constexpr Oid INT8_OID = 20;
constexpr Oid INT2_OID = 21;
constexpr Oid INT4_OID = 23;

// libpq messages end in a newline and may span several lines; only the first goes into a Status,
// and a null message becomes an empty one.
std::string firstLine(const char* text) {
    std::string line = text ? text : "";
    const std::size_t end = line.find('\n');
    return end == std::string::npos ? line : line.substr(0, end);
}

// Frees the result on every way out of run(), including the early error returns; PQclear accepts
// null.
struct Result {
    PGresult* handle = nullptr;
    ~Result() { PQclear(handle); }
};

// Results arrive in text format, so integers are parsed from decimal digits and bytea is
// unescaped; every other type is passed on as its text.
SqlConnection::Value readValue(const PGresult* result, int row, int column) {
    using Value = SqlConnection::Value;
    if (PQgetisnull(result, row, column)) {
        return Value::null();
    }
    const char* text = PQgetvalue(result, row, column);
    const Oid type = PQftype(result, column);
    if (type == INT8_OID || type == INT4_OID || type == INT2_OID) {
        return Value::of(static_cast<long long>(std::strtoll(text, nullptr, 10)));
    }
    if (type == BYTEA_OID) {
        std::size_t size = 0;
        // libpq allocates the unescaped bytes, so they are copied into the Value before PQfreemem
        // releases them.
        unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &size);
        Value value = Value::blob(std::string(reinterpret_cast<const char*>(bytes), size));
        PQfreemem(bytes);
        return value;
    }
    return Value::of(std::string(text, std::size_t(PQgetlength(result, row, column))));
}

}  // namespace

std::unique_ptr<SqlConnection> PostgresConnection::open(const std::string& url, Status& status) {
    pg_conn* connection = PQconnectdb(url.c_str());
    if (PQstatus(connection) != CONNECTION_OK) {
        // The message belongs to the connection object, so it has to be copied before PQfinish
        // frees it.
        status = Status::error("postgresql: cannot connect: " + firstLine(PQerrorMessage(connection)));
        PQfinish(connection);
        return nullptr;
    }
    std::unique_ptr<PostgresConnection> result(new PostgresConnection(connection));
    // Notices (e.g. "relation already exists, skipping") are not the log's business.
    PQsetNoticeProcessor(connection, [](void*, const char*) {}, nullptr);
    return result;
}

PostgresConnection::~PostgresConnection() {
    PQfinish(m_connection);
}

// Numbers count from 1 in order of appearance, matching the order of params: "a = ? AND b = ?"
// becomes "a = $1 AND b = $2".
std::string PostgresConnection::numberPlaceholders(const std::string& sql) {
    std::string out;
    int next = 1;
    for (const char c : sql) {
        if (c == '?') {
            out += '$' + std::to_string(next++);
        } else {
            out += c;
        }
    }
    return out;
}

Status PostgresConnection::run(const std::string& sql, const std::vector<Value>& params,
                               std::vector<Row>* rows, long long* changes) {
    // This reads the state libpq last noted, without a round trip: a drop discovered during a
    // statement fails that call, and the next call reconnects.
    if (PQstatus(m_connection) != CONNECTION_OK) {
        PQreset(m_connection);
        if (PQstatus(m_connection) != CONNECTION_OK) {
            return Status::error("postgresql: connection lost: " + firstLine(PQerrorMessage(m_connection)));
        }
    }
    // texts owns the bytes that values points into, so it gets its full size up front and must
    // outlive PQexecParams. A null parameter keeps its nullptr, which libpq sends as SQL NULL.
    std::vector<std::string> texts(params.size());
    std::vector<const char*> values(params.size(), nullptr);
    std::vector<int> lengths(params.size(), 0);
    std::vector<int> formats(params.size(), 0);
    for (std::size_t i = 0; i < params.size(); ++i) {
        const Value& value = params[i];
        if (value.type == Value::Type::Null) {
            continue;
        }
        texts[i] = value.type == Value::Type::Int ? std::to_string(value.integer) : value.bytes;
        values[i] = texts[i].data();
        lengths[i] = int(texts[i].size());
        // Format 1 is binary, where the length counts and zero bytes survive; text parameters are
        // read up to their terminator.
        formats[i] = value.type == Value::Type::Blob ? 1 : 0;
    }
    const std::string numbered = numberPlaceholders(sql);
    Result result;
    // The null type array leaves parameter types to the server, and the final 0 asks for the text
    // results readValue() expects.
    result.handle = PQexecParams(m_connection, numbered.c_str(), int(params.size()), nullptr,
                                 values.data(), lengths.data(), formats.data(), 0);
    const ExecStatusType state = PQresultStatus(result.handle);
    if (state != PGRES_COMMAND_OK && state != PGRES_TUPLES_OK) {
        const char* code = PQresultErrorField(result.handle, PG_DIAG_SQLSTATE);
        // 23505: a unique key taken (two servers inserting the same row at once).
        if (code && std::string(code) == "23505") {
            return Status::conflict("postgresql: " + firstLine(PQresultErrorMessage(result.handle)));
        }
        return Status::error("postgresql: " + firstLine(PQresultErrorMessage(result.handle)));
    }
    // Rows are appended, so whatever the caller's vector already holds stays in front.
    if (rows) {
        const int count = PQntuples(result.handle);
        const int columns = PQnfields(result.handle);
        for (int r = 0; r < count; ++r) {
            Row row;
            for (int c = 0; c < columns; ++c) {
                row.push_back(readValue(result.handle, r, c));
            }
            rows->push_back(std::move(row));
        }
    }
    if (changes) {
        // The count comes as text, and is empty for commands that affect no rows, such as BEGIN;
        // that gives 0.
        const char* tuples = PQcmdTuples(result.handle);
        *changes = tuples && *tuples ? std::strtoll(tuples, nullptr, 10) : 0;
    }
    return Status::ok();
}
