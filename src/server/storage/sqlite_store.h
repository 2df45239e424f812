// SQLite implementation of Store: one file in WAL mode, durable commits (synchronous=FULL), a busy
// time-out, the schema migrated at open. Reads run on pooled reader connections in the calling thread;
// writes go to one writer thread that commits every write waiting at that moment in a single transaction
// (each in its own savepoint), so many concurrent writers share one fsync.
#pragma once

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "server/storage/sql_store.h"

namespace brimvale::server {

class SqliteConnection;

class SqliteStore final : public SqlStore {
public:
    static StoreOpenResult open(const std::filesystem::path& file);
    ~SqliteStore() override;

    std::string kind() const override { return "sqlite"; }

protected:
    StoreStatus read(const Work& work) override;
    StoreStatus write(const Work& work) override;

private:
    struct Job {
        const Work* work;
        StoreStatus result = StoreStatus::Failed;
        bool done = false;
    };

    explicit SqliteStore(std::filesystem::path file);
    void writerLoop();
    std::unique_ptr<SqliteConnection> takeReader();
    void giveBackReader(std::unique_ptr<SqliteConnection> connection);

    std::filesystem::path file_;
    std::unique_ptr<SqliteConnection> writer_;

    std::mutex readersMutex_;
    std::vector<std::unique_ptr<SqliteConnection>> readers_;

    std::mutex jobsMutex_;
    std::condition_variable jobsReady_;
    std::condition_variable jobsDone_;
    std::deque<Job*> jobs_;
    bool stopping_ = false;
    std::thread writerThread_;
};

}  // namespace brimvale::server
