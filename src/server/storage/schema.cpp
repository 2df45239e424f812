#include "server/storage/schema.h"

namespace brimvale::server {

const std::vector<Migration>& schemaMigrations() {
    static const std::vector<Migration> migrations = {
        {1,
         {
             "CREATE TABLE players ("
             " player_id TEXT PRIMARY KEY,"
             " custom_id TEXT UNIQUE,"
             " email TEXT UNIQUE,"
             " password_hash TEXT NOT NULL DEFAULT '',"
             " social_id TEXT UNIQUE,"
             " display_name TEXT NOT NULL DEFAULT '',"
             " created_at BIGINT NOT NULL)",
             "CREATE TABLE sessions ("
             " ticket_hash TEXT PRIMARY KEY,"
             " player_id TEXT NOT NULL REFERENCES players(player_id),"
             " expires_at BIGINT NOT NULL)",
             "CREATE INDEX sessions_by_expiry ON sessions(expires_at)",
             "CREATE TABLE user_data ("
             " player_id TEXT NOT NULL REFERENCES players(player_id),"
             " data_key TEXT NOT NULL,"
             " data_value TEXT NOT NULL,"
             " is_public INTEGER NOT NULL,"
             " updated_at BIGINT NOT NULL,"
             " PRIMARY KEY (player_id, data_key))",
             "CREATE TABLE friends ("
             " player_id TEXT NOT NULL REFERENCES players(player_id),"
             " friend_id TEXT NOT NULL REFERENCES players(player_id),"
             " seq BIGINT NOT NULL,"
             " PRIMARY KEY (player_id, friend_id))",
             "CREATE TABLE social_friends ("
             " player_id TEXT NOT NULL REFERENCES players(player_id),"
             " social_id TEXT NOT NULL,"
             " PRIMARY KEY (player_id, social_id))",
             "CREATE TABLE password_resets ("
             " token_hash TEXT PRIMARY KEY,"
             " player_id TEXT NOT NULL REFERENCES players(player_id),"
             " expires_at BIGINT NOT NULL)",
         }},
        {2,
         {
             // Ending every session of one player (a password reset) without a scan of the table.
             "CREATE INDEX sessions_by_player ON sessions(player_id)",
         }},
        {3,
         {
             // The server keeps the coins: the balance on the player's row, and every change in an
             // append-only ledger, each (player, reason, reference) at most once.
             "ALTER TABLE players ADD COLUMN coins BIGINT NOT NULL DEFAULT 0",
             "CREATE TABLE coin_ledger ("
             " player_id TEXT NOT NULL REFERENCES players(player_id),"
             " entry_no BIGINT NOT NULL,"
             " amount BIGINT NOT NULL,"
             " reason TEXT NOT NULL,"
             " reference TEXT NOT NULL,"
             " balance BIGINT NOT NULL CHECK (balance >= 0),"
             " created_at BIGINT NOT NULL,"
             " PRIMARY KEY (player_id, entry_no),"
             " UNIQUE (player_id, reason, reference))",
         }},
    };
    return migrations;
}

}  // namespace brimvale::server
