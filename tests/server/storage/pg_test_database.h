// Test helper: a private PostgreSQL schema per test fixture on the server that BRIMVALE_TEST_PG_URL names,
// dropped again at the end, so suites running in parallel never see each other's rows.
#pragma once

#include <libpq-fe.h>

#include <cstdlib>
#include <random>
#include <string>

namespace brimvale::testing {

class PgTestDatabase {
public:
    // Empty url() when BRIMVALE_TEST_PG_URL is unset or the schema cannot be made (error() says why).
    PgTestDatabase() {
        const char* base = std::getenv("BRIMVALE_TEST_PG_URL");
        if (!base || !*base) {
            error_ = "BRIMVALE_TEST_PG_URL is not set (scripts/start-postgres.sh prints one)";
            return;
        }
        base_ = base;
        std::random_device rd;
        schema_ = "t_" + std::to_string(rd()) + "_" + std::to_string(rd());
        if (!run("CREATE SCHEMA " + schema_)) return;
        url_ =
            base_ + (base_.find('?') == std::string::npos ? "?" : "&") + "options=-csearch_path%3D" + schema_;
    }
    ~PgTestDatabase() {
        if (!url_.empty()) run("SET client_min_messages TO WARNING; DROP SCHEMA " + schema_ + " CASCADE");
    }
    PgTestDatabase(const PgTestDatabase&) = delete;
    PgTestDatabase& operator=(const PgTestDatabase&) = delete;

    const std::string& url() const { return url_; }
    // True when no server was named: the only reason a PostgreSQL suite may skip.
    static bool notConfigured() {
        const char* base = std::getenv("BRIMVALE_TEST_PG_URL");
        return !base || !*base;
    }
    const std::string& error() const { return error_; }

private:
    bool run(const std::string& sql) {
        PGconn* c = PQconnectdb(base_.c_str());
        bool ok = PQstatus(c) == CONNECTION_OK;
        if (ok) {
            PGresult* r = PQexec(c, sql.c_str());
            ok = PQresultStatus(r) == PGRES_COMMAND_OK;
            PQclear(r);
        }
        if (!ok) error_ = std::string("PostgreSQL: ") + PQerrorMessage(c);
        PQfinish(c);
        return ok;
    }

    std::string base_;
    std::string schema_;
    std::string url_;
    std::string error_;
};

}  // namespace brimvale::testing
