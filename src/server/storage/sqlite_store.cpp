/*
 * Runs the shared store operations on one SQLite file, with a single writing connection and a pool
 * of reading ones. read() borrows a connection and runs the work on the caller's thread. write()
 * queues the work and blocks while the writer thread takes everything queued, runs it as one
 * transaction and commits once for the whole batch. jobsMutex_ guards the queue, the done marks
 * and the stop flag; readersMutex_ guards the pool. Opening has a fixed order: connection,
 * migrations, prepared statements, then the thread.
 */
#include "server/storage/sqlite_store.h"

#include <spdlog/spdlog.h>
#include <sqlite3.h>

#include <array>

namespace brimvale::server {

// One sqlite3 handle with every statement prepared. Used by one thread at a time.
class SqliteConnection final : public SqlConnection {
public:
    ~SqliteConnection() override {
        // Statements go first, because sqlite3_close refuses a handle that still has some.
        // Finalizing null does nothing, so this also works after prepareAll stopped halfway.
        for (auto* s : statements_) sqlite3_finalize(s);
        if (db_) sqlite3_close(db_);
    }

    bool open(const std::filesystem::path& file, std::string& error) {
        // NOMUTEX turns off SQLite's own locking of the handle, so the rule of one thread at a
        // time has to be kept by the store.
        int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
        if (sqlite3_open_v2(file.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
            error = std::string("cannot open ") + file.string() + ": " +
                    (db_ ? sqlite3_errmsg(db_) : "out of memory");
            return false;
        }
        sqlite3_busy_timeout(db_, 5000);
        // Without this, a failed step reports just a general constraint error, and run() could not
        // tell a unique violation from the others.
        sqlite3_extended_result_codes(db_, 1);
        // WAL lets readers go on while the writer works, FULL syncs the log at each commit, and
        // foreign keys are off in SQLite unless each connection turns them on.
        for (const char* pragma :
             {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL", "PRAGMA foreign_keys=ON"}) {
            if (!execute(pragma)) {
                error = std::string("cannot set up ") + file.string() + ": " + sqlite3_errmsg(db_);
                return false;
            }
        }
        return true;
    }

    // Prepares every statement; only after the schema exists.
    bool prepareAll(std::string& error) {
        for (int i = 0; i < static_cast<int>(Sql::Count); ++i) {
            std::string text = sqlText(static_cast<Sql>(i));
            // Turns $1 into ?1. SQLite takes $1 for a name and numbers names by first appearance:
            // in "SET password_hash = $2 WHERE player_id = $1" the hash would become parameter 1.
            // With ?N the number itself counts. Every $ is replaced, so a statement cannot contain
            // one as plain text.
            for (auto& ch : text) {
                if (ch == '$') ch = '?';
            }
            if (sqlite3_prepare_v3(db_, text.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &statements_[i],
                                   nullptr) != SQLITE_OK) {
                error = std::string("cannot prepare ") + sqlName(static_cast<Sql>(i)) + ": " +
                        sqlite3_errmsg(db_);
                return false;
            }
        }
        return true;
    }

    bool execute(const std::string& sql) {
        char* message = nullptr;
        int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message);
        if (rc != SQLITE_OK) {
            spdlog::error("sqlite: {} ({})", message ? message : "error", rc);
            sqlite3_free(message);
            return false;
        }
        return true;
    }

    // Prepares its own query, because it runs before prepareAll. An empty table gives 0.
    int schemaVersion() {
        sqlite3_stmt* s = nullptr;
        int version = 0;
        if (sqlite3_prepare_v2(db_, "SELECT COALESCE(MAX(version), 0) FROM schema_version", -1, &s,
                               nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW) {
            version = sqlite3_column_int(s, 0);
        }
        sqlite3_finalize(s);
        return version;
    }

    SqlResult run(Sql statement, const std::vector<SqlParam>& params) override {
        SqlResult result;
        sqlite3_stmt* s = statements_[static_cast<int>(statement)];
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        for (std::size_t i = 0; i < params.size(); ++i) {
            const SqlParam& p = params[i];
            int index = static_cast<int>(i) + 1;
            switch (p.kind) {
                case SqlParam::Kind::Null:
                    sqlite3_bind_null(s, index);
                    break;
                case SqlParam::Kind::Int:
                    sqlite3_bind_int64(s, index, p.number);
                    break;
                case SqlParam::Kind::Text:
                    // SQLITE_STATIC means SQLite keeps a pointer instead of a copy. `params`
                    // outlives the loop below, and the bindings are cleared before returning so
                    // that no pointer is left behind.
                    sqlite3_bind_text(s, index, p.text.data(), static_cast<int>(p.text.size()),
                                      SQLITE_STATIC);
                    break;
            }
        }
        int columns = sqlite3_column_count(s);
        for (;;) {
            int rc = sqlite3_step(s);
            if (rc == SQLITE_ROW) {
                SqlRow row;
                row.reserve(columns);
                for (int c = 0; c < columns; ++c) {
                    // The text must be fetched before its byte count, since fetching may convert
                    // the value. NULL becomes an empty string.
                    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
                    row.emplace_back(text ? std::string(text, sqlite3_column_bytes(s, c)) : std::string());
                }
                result.rows.push_back(std::move(row));
                continue;
            }
            if (rc == SQLITE_DONE) {
                result.ok = true;
                // Meaningful only after an insert, update or delete; after a SELECT it still holds
                // the count of an earlier write.
                result.affected = sqlite3_changes(db_);
            } else {
                result.uniqueViolation = rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY;
                // Read before the reset below, while the message still belongs to this error.
                result.error = sqlite3_errmsg(db_);
            }
            break;
        }
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        return result;
    }

private:
    sqlite3* db_ = nullptr;
    std::array<sqlite3_stmt*, static_cast<int>(Sql::Count)> statements_{};
};

SqliteStore::SqliteStore(std::filesystem::path file) : file_(std::move(file)) {}

StoreOpenResult SqliteStore::open(const std::filesystem::path& file) {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    std::unique_ptr<SqliteStore> store(new SqliteStore(file));
    auto writer = std::make_unique<SqliteConnection>();
    std::string error;
    if (!writer->open(file, error)) return {nullptr, error};
    if (applyMigrations(
            "BEGIN IMMEDIATE", [&](const std::string& sql) { return writer->execute(sql); },
            [&] { return writer->schemaVersion(); }, error) != StoreStatus::Ok) {
        return {nullptr, "cannot migrate " + file.string() + ": " + error};
    }
    if (!writer->prepareAll(error)) return {nullptr, error};
    store->writer_ = std::move(writer);
    // The thread keeps a plain pointer to the store. That stays valid when the unique_ptr is moved
    // out, because the object itself does not move.
    store->writerThread_ = std::thread([s = store.get()] { s->writerLoop(); });
    return {std::move(store), {}};
}

SqliteStore::~SqliteStore() {
    {
        std::lock_guard lock(jobsMutex_);
        stopping_ = true;
    }
    jobsReady_.notify_all();
    // The thread finishes the jobs already queued before it ends, so the connections may be closed
    // only after this.
    if (writerThread_.joinable()) writerThread_.join();
    readers_.clear();
    writer_.reset();  // the last connection to close folds the WAL back into the database file
}

std::unique_ptr<SqliteConnection> SqliteStore::takeReader() {
    {
        std::lock_guard lock(readersMutex_);
        if (!readers_.empty()) {
            auto c = std::move(readers_.back());
            readers_.pop_back();
            return c;
        }
    }
    // Opened outside the lock, so that other readers do not wait for it.
    auto c = std::make_unique<SqliteConnection>();
    std::string error;
    if (!c->open(file_, error) || !c->prepareAll(error)) {
        spdlog::error("sqlite reader: {}", error);
        return nullptr;
    }
    return c;
}

void SqliteStore::giveBackReader(std::unique_ptr<SqliteConnection> connection) {
    std::lock_guard lock(readersMutex_);
    // Up to 64 idle connections are kept; one returned beyond that is closed.
    if (readers_.size() < 64) readers_.push_back(std::move(connection));
}

StoreStatus SqliteStore::read(const Work& work) {
    auto connection = takeReader();
    if (!connection) return StoreStatus::Failed;
    StoreStatus status = work(*connection);
    giveBackReader(std::move(connection));
    return status;
}

StoreStatus SqliteStore::write(const Work& work) {
    // The job lives on this stack and the queue holds its address, so this function must not
    // return before `done` is set. Work must not call write() itself: it runs on the writer
    // thread, which would then wait for itself forever.
    Job job{&work};
    std::unique_lock lock(jobsMutex_);
    if (stopping_) return StoreStatus::Failed;
    jobs_.push_back(&job);
    jobsReady_.notify_one();
    jobsDone_.wait(lock, [&] { return job.done; });
    return job.result;
}

void SqliteStore::writerLoop() {
    std::unique_lock lock(jobsMutex_);
    for (;;) {
        jobsReady_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty() && stopping_) return;
        // Jobs that arrive while this batch runs gather in the emptied queue and form the next
        // batch.
        std::deque<Job*> batch;
        batch.swap(jobs_);
        lock.unlock();

        bool began = writer_->execute("BEGIN IMMEDIATE");
        for (Job* job : batch) {
            if (!began) {
                job->result = StoreStatus::Failed;
                continue;
            }
            // Gives each job its own undo point. If the second of three jobs returns Conflict, its
            // changes are undone and the other two still commit together.
            writer_->execute("SAVEPOINT job");
            job->result = (*job->work)(*writer_);
            if (job->result != StoreStatus::Ok) writer_->execute("ROLLBACK TO job");
            // Needed after a rollback as well, because ROLLBACK TO leaves the savepoint open.
            writer_->execute("RELEASE job");
        }
        if (began && !writer_->execute("COMMIT")) {
            writer_->execute("ROLLBACK");
            for (Job* job : batch) {
                // Nothing in the batch was stored, so no job may report success. Jobs that had
                // already been refused keep their own answer.
                if (job->result == StoreStatus::Ok) job->result = StoreStatus::Failed;
            }
        }

        lock.lock();
        // From here on the callers may return and their jobs vanish, so the batch must not be
        // touched once the lock is released.
        for (Job* job : batch) job->done = true;
        jobsDone_.notify_all();
    }
}

}  // namespace brimvale::server
