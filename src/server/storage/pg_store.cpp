#include "server/storage/pg_store.h"

#include <libpq-fe.h>
#include <spdlog/spdlog.h>

#include <cstring>

namespace brimvale::server {

class PgConnection final : public SqlConnection {
public:
    explicit PgConnection(std::string url) : url_(std::move(url)) {}
    ~PgConnection() override {
        if (conn_) PQfinish(conn_);
    }

    bool connect(std::string& error) {
        if (conn_) PQfinish(conn_);
        conn_ = PQconnectdb(url_.c_str());
        if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
            // libpq's message names the host and the reason, never the password.
            error = conn_ ? PQerrorMessage(conn_) : "out of memory";
            while (!error.empty() && error.back() == '\n') error.pop_back();
            return false;
        }
        prepared_ = false;
        return true;
    }

    bool prepareAll(std::string& error) {
        for (int i = 0; i < static_cast<int>(Sql::Count); ++i) {
            PGresult* r =
                PQprepare(conn_, sqlName(static_cast<Sql>(i)), sqlText(static_cast<Sql>(i)), 0, nullptr);
            bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
            if (!ok)
                error = std::string("cannot prepare ") + sqlName(static_cast<Sql>(i)) + ": " +
                        PQerrorMessage(conn_);
            PQclear(r);
            if (!ok) return false;
        }
        prepared_ = true;
        return true;
    }

    // Makes the connection usable again after the server went away.
    bool ensureReady() {
        if (conn_ && PQstatus(conn_) == CONNECTION_OK && prepared_) return true;
        std::string error;
        if (!connect(error) || !prepareAll(error)) {
            spdlog::error("postgresql: {}", error);
            return false;
        }
        return true;
    }

    bool execute(const std::string& sql) {
        PGresult* r = PQexec(conn_, sql.c_str());
        ExecStatusType st = PQresultStatus(r);
        bool ok = st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK;
        if (!ok) spdlog::error("postgresql: {}", PQerrorMessage(conn_));
        PQclear(r);
        return ok;
    }

    int schemaVersion() {
        PGresult* r = PQexec(conn_, "SELECT COALESCE(MAX(version), 0) FROM schema_version");
        int version = 0;
        if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1)
            version = std::atoi(PQgetvalue(r, 0, 0));
        PQclear(r);
        return version;
    }

    SqlResult run(Sql statement, const std::vector<SqlParam>& params) override {
        SqlResult result;
        std::vector<std::string> texts(params.size());
        std::vector<const char*> values(params.size());
        for (std::size_t i = 0; i < params.size(); ++i) {
            switch (params[i].kind) {
                case SqlParam::Kind::Null:
                    values[i] = nullptr;
                    break;
                case SqlParam::Kind::Text:
                    values[i] = params[i].text.c_str();
                    break;
                case SqlParam::Kind::Int:
                    texts[i] = std::to_string(params[i].number);
                    values[i] = texts[i].c_str();
                    break;
            }
        }
        PGresult* r = PQexecPrepared(conn_, sqlName(statement), static_cast<int>(params.size()),
                                     values.data(), nullptr, nullptr, 0);
        ExecStatusType st = PQresultStatus(r);
        if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK) {
            result.ok = true;
            const char* tuples = PQcmdTuples(r);
            result.affected = (tuples && *tuples) ? std::atoll(tuples) : 0;
            int rows = PQntuples(r);
            int columns = PQnfields(r);
            result.rows.reserve(rows);
            for (int i = 0; i < rows; ++i) {
                SqlRow row;
                row.reserve(columns);
                for (int c = 0; c < columns; ++c) row.emplace_back(PQgetvalue(r, i, c), PQgetlength(r, i, c));
                result.rows.push_back(std::move(row));
            }
        } else {
            const char* state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
            result.uniqueViolation = state && std::strcmp(state, "23505") == 0;
            result.error = PQerrorMessage(conn_);
        }
        PQclear(r);
        return result;
    }

private:
    std::string url_;
    PGconn* conn_ = nullptr;
    bool prepared_ = false;
};

StoreOpenResult PgStore::open(const std::string& url, int poolSize) {
    std::unique_ptr<PgStore> store(new PgStore());
    std::string error;
    for (int i = 0; i < std::max(1, poolSize); ++i) {
        auto c = std::make_unique<PgConnection>(url);
        if (!c->connect(error)) return {nullptr, "cannot connect to PostgreSQL: " + error};
        if (i == 0 && applyMigrations(
                          "BEGIN; LOCK TABLE schema_version IN EXCLUSIVE MODE",
                          [&](const std::string& sql) { return c->execute(sql); },
                          [&] { return c->schemaVersion(); }, error) != StoreStatus::Ok) {
            return {nullptr, "cannot migrate the PostgreSQL database: " + error};
        }
        if (!c->prepareAll(error)) return {nullptr, error};
        store->free_.push_back(c.get());
        store->all_.push_back(std::move(c));
    }
    return {std::move(store), {}};
}

PgStore::~PgStore() {
    std::unique_lock lock(mutex_);
    available_.wait(lock, [&] { return free_.size() == all_.size(); });
}

PgConnection* PgStore::take() {
    std::unique_lock lock(mutex_);
    available_.wait(lock, [&] { return !free_.empty(); });
    PgConnection* c = free_.back();
    free_.pop_back();
    return c;
}

void PgStore::giveBack(PgConnection* connection) {
    {
        std::lock_guard lock(mutex_);
        free_.push_back(connection);
    }
    available_.notify_one();
}

StoreStatus PgStore::read(const Work& work) {
    PgConnection* c = take();
    StoreStatus status = c->ensureReady() ? work(*c) : StoreStatus::Failed;
    giveBack(c);
    return status;
}

StoreStatus PgStore::write(const Work& work) {
    PgConnection* c = take();
    StoreStatus status = StoreStatus::Failed;
    if (c->ensureReady() && c->execute("BEGIN")) {
        status = work(*c);
        if (status == StoreStatus::Ok) {
            if (!c->execute("COMMIT")) status = StoreStatus::Failed;
        } else {
            c->execute("ROLLBACK");
        }
    }
    giveBack(c);
    return status;
}

}  // namespace brimvale::server
