// PostgreSQL implementation of Store over libpq: a small pool of connections, each with every statement
// prepared, the same schema migrations as SQLite at open. Each call checks out one connection for its
// duration; a broken connection is reset and its statements prepared again on its next use.
#pragma once

#include <condition_variable>
#include <mutex>
#include <vector>

#include "server/storage/sql_store.h"

namespace brimvale::server {

class PgConnection;

class PgStore final : public SqlStore {
public:
    // `url` is a libpq connection URI (postgresql://user:pass@host:port/db?options=...).
    static StoreOpenResult open(const std::string& url, int poolSize);
    ~PgStore() override;

    std::string kind() const override { return "postgresql"; }

protected:
    StoreStatus read(const Work& work) override;
    StoreStatus write(const Work& work) override;

private:
    PgStore() = default;
    PgConnection* take();
    void giveBack(PgConnection* connection);

    std::vector<std::unique_ptr<PgConnection>> all_;
    std::mutex mutex_;
    std::condition_variable available_;
    std::vector<PgConnection*> free_;
};

}  // namespace brimvale::server
