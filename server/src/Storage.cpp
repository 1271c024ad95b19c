/*
 * Picks the storage back end from the URL's prefix. It hands SqlStorage a function that opens a
 * connection, so the pooling code never sees the URL.
 */
#include "Storage.h"

#include "Limits.h"
#include "PostgresConnection.h"
#include "SqlStorage.h"
#include "SqliteConnection.h"

std::unique_ptr<Storage> Storage::open(const std::string& url, Status& status) {
    const std::string sqlite = "sqlite:";
    // A bare "sqlite:" with no path is not accepted here and ends as Invalid below.
    if (url.compare(0, sqlite.size(), sqlite) == 0 && url.size() > sqlite.size()) {
        const std::string path = url.substr(sqlite.size());
        return SqlStorage::open([path](Status& s) { return SqliteConnection::open(path, s); },
                                Limits::DB_CONNECTIONS, status);
    }
    // Searching backwards from position 0 matches only a prefix.
    if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0) {
        return SqlStorage::open([url](Status& s) { return PostgresConnection::open(url, s); },
                                Limits::DB_CONNECTIONS, status);
    }
    status = Status::invalid("--db needs sqlite:PATH or a postgresql:// URL, not '" + url + "'");
    return nullptr;
}
