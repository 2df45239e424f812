// One database connection as the shared store logic (SqlStore) sees it: run a prepared statement by name
// with bound parameters. Implemented by SqliteStore and PgStore. A connection is used by one thread at a
// time; the stores hand them out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "server/storage/sql_statements.h"

namespace brimvale::server {

struct SqlParam {
    enum class Kind { Null, Text, Int } kind = Kind::Null;
    std::string text;
    std::int64_t number = 0;

    static SqlParam null() { return {}; }
    static SqlParam of(std::string value) { return {Kind::Text, std::move(value), 0}; }
    static SqlParam of(std::int64_t value) { return {Kind::Int, {}, value}; }
    // Empty text becomes NULL: used for the optional unique identities of an account.
    static SqlParam orNull(const std::string& value) { return value.empty() ? null() : of(value); }
};

using SqlRow = std::vector<std::string>;  // NULL reads as ""

struct SqlResult {
    bool ok = false;
    bool uniqueViolation = false;
    std::int64_t affected = 0;
    std::vector<SqlRow> rows;
    std::string error;
};

class SqlConnection {
public:
    virtual ~SqlConnection() = default;
    virtual SqlResult run(Sql statement, const std::vector<SqlParam>& params) = 0;
};

}  // namespace brimvale::server
