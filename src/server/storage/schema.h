// The database schema as numbered migrations, shared by both stores. SQL is written once in the common
// dialect of SQLite and PostgreSQL with $N placeholders (SqliteStore rewrites them to ?N).
// Applied at store open, in order, each in its own transaction with the schema version row.
#pragma once

#include <string>
#include <vector>

namespace brimvale::server {

struct Migration {
    int version;
    std::vector<std::string> statements;
};

const std::vector<Migration>& schemaMigrations();

}  // namespace brimvale::server
