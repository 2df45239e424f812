/*
 * Picks the storage backend by the prefix of the database URL and returns that backend's own open
 * result.
 */
#include "server/storage/store_factory.h"

#include "server/storage/pg_store.h"
#include "server/storage/sqlite_store.h"

namespace brimvale::server {

StoreOpenResult openStore(const std::string& databaseUrl, const std::filesystem::path& sqliteFile,
                          int poolSize) {
    if (databaseUrl.rfind("postgresql://", 0) == 0 || databaseUrl.rfind("postgres://", 0) == 0) {
        return PgStore::open(databaseUrl, poolSize);
    }
    // Only the prefix counts here: the path comes from `sqliteFile`, not from the URL.
    if (databaseUrl == "sqlite" || databaseUrl.rfind("sqlite:", 0) == 0) return SqliteStore::open(sqliteFile);
    return {nullptr, "unknown database URL scheme (expected sqlite or postgresql://)"};
}

}  // namespace brimvale::server
