/*
 * Holds the SQL text and log name of each statement in one constant table, with the Sql enum as
 * the index into it. A caller passes an enum value, and sqlText or sqlName returns a pointer to a
 * string literal that lives as long as the program. The link between enum and table is position
 * alone, so a new statement goes at the same place in both lists. The texts stay within what
 * SQLite and PostgreSQL both accept, since one text serves both.
 */
#include "server/storage/sql_statements.h"

namespace brimvale::server {

namespace {
// The name is for messages: a failed statement is logged by it instead of by its long text.
struct Entry {
    const char* name;
    const char* text;
};

// Row order must equal the order of Sql: Sql::FindByEmail has the value 2 and reads row 2.
// Placeholder $N takes the Nth value of the caller's parameter list, and callers read columns by
// position, so reordering either means changing SqlStore too; the find_by queries share one column
// list because findAccount reads them all. In insert_friend and insert_coin_entry, MAX without
// GROUP BY yields one row even when the player has none, so numbering starts at 1, and a highest
// number of 4 gives 5. Their casts tell PostgreSQL the parameter types.
constexpr Entry kStatements[] = {
    {"insert_account",
     "INSERT INTO players (player_id, custom_id, email, password_hash, social_id, display_name, created_at)"
     " VALUES ($1, $2, $3, $4, $5, '', $6)"},
    {"find_by_custom_id", "SELECT player_id, display_name, password_hash FROM players WHERE custom_id = $1"},
    {"find_by_email", "SELECT player_id, display_name, password_hash FROM players WHERE email = $1"},
    {"find_by_social_id", "SELECT player_id, display_name, password_hash FROM players WHERE social_id = $1"},
    {"find_by_player_id", "SELECT player_id, display_name, password_hash FROM players WHERE player_id = $1"},
    {"set_password_hash", "UPDATE players SET password_hash = $2 WHERE player_id = $1"},
    {"set_display_name", "UPDATE players SET display_name = $2 WHERE player_id = $1"},
    {"insert_session", "INSERT INTO sessions (ticket_hash, player_id, expires_at) VALUES ($1, $2, $3)"},
    {"find_session", "SELECT player_id, expires_at FROM sessions WHERE ticket_hash = $1"},
    {"extend_session", "UPDATE sessions SET expires_at = $2 WHERE ticket_hash = $1"},
    {"delete_expired_sessions", "DELETE FROM sessions WHERE expires_at <= $1"},
    {"delete_session", "DELETE FROM sessions WHERE ticket_hash = $1"},
    {"delete_sessions_of_player", "DELETE FROM sessions WHERE player_id = $1"},
    // A write that changes nothing but takes the player's row lock on PostgreSQL, so that transactions
    // checking a per-player limit run one after the other (SQLite runs every write one at a time anyway).
    {"lock_player", "UPDATE players SET player_id = player_id WHERE player_id = $1"},
    {"upsert_user_data",
     "INSERT INTO user_data (player_id, data_key, data_value, is_public, updated_at) VALUES ($1, $2, $3, $4, "
     "$5)"
     " ON CONFLICT (player_id, data_key) DO UPDATE SET data_value = excluded.data_value,"
     " is_public = excluded.is_public, updated_at = excluded.updated_at"},
    {"count_user_data", "SELECT COUNT(*) FROM user_data WHERE player_id = $1"},
    {"get_all_user_data",
     "SELECT data_key, data_value, is_public FROM user_data WHERE player_id = $1 ORDER BY data_key"},
    {"get_public_user_data",
     "SELECT data_key, data_value, is_public FROM user_data WHERE player_id = $1 AND is_public = 1"
     " ORDER BY data_key"},
    {"insert_friend",
     "INSERT INTO friends (player_id, friend_id, seq)"
     " SELECT CAST($1 AS TEXT), CAST($2 AS TEXT), COALESCE(MAX(seq), 0) + 1 FROM friends WHERE player_id = $1"
     " ON CONFLICT (player_id, friend_id) DO NOTHING"},
    {"delete_friend", "DELETE FROM friends WHERE player_id = $1 AND friend_id = $2"},
    {"list_friends",
     "SELECT f.friend_id, p.display_name FROM friends f JOIN players p ON p.player_id = f.friend_id"
     " WHERE f.player_id = $1 ORDER BY f.seq"},
    {"list_social_friends",
     "SELECT p.player_id, p.display_name FROM social_friends s JOIN players p ON p.social_id = s.social_id"
     " WHERE s.player_id = $1 AND p.player_id <> $1 ORDER BY p.player_id"},
    {"delete_social_friends", "DELETE FROM social_friends WHERE player_id = $1"},
    {"insert_social_friend",
     "INSERT INTO social_friends (player_id, social_id) VALUES ($1, $2) ON CONFLICT (player_id, social_id) "
     "DO NOTHING"},
    {"insert_password_reset",
     "INSERT INTO password_resets (token_hash, player_id, expires_at) VALUES ($1, $2, $3)"},
    {"consume_password_reset",
     "DELETE FROM password_resets WHERE token_hash = $1 RETURNING player_id, expires_at"},
    {"get_coins", "SELECT coins FROM players WHERE player_id = $1"},
    {"set_coins", "UPDATE players SET coins = $2 WHERE player_id = $1"},
    {"get_user_data_value", "SELECT data_value FROM user_data WHERE player_id = $1 AND data_key = $2"},
    {"find_coin_entry",
     "SELECT balance FROM coin_ledger WHERE player_id = $1 AND reason = $2 AND reference = $3"},
    {"count_coin_entries_since",
     "SELECT COUNT(*) FROM coin_ledger WHERE player_id = $1 AND reason = $2 AND created_at >= $3"},
    // Entries are numbered per player; the player's row lock makes the next number safe to take.
    {"insert_coin_entry",
     "INSERT INTO coin_ledger (player_id, entry_no, amount, reason, reference, balance, created_at)"
     " SELECT CAST($1 AS TEXT), COALESCE(MAX(entry_no), 0) + 1, CAST($2 AS BIGINT), CAST($3 AS TEXT),"
     " CAST($4 AS TEXT), CAST($5 AS BIGINT), CAST($6 AS BIGINT) FROM coin_ledger WHERE player_id = $1"},
    {"list_coin_entries",
     "SELECT amount, reason, reference, balance, created_at FROM coin_ledger WHERE player_id = $1"
     " ORDER BY entry_no"},
};

// Catches a statement added to one list and forgotten in the other. It compares the number of
// rows, not their order: two swapped rows still compile, and each enum value would then run the
// other's SQL.
static_assert(sizeof(kStatements) / sizeof(kStatements[0]) == static_cast<int>(Sql::Count));
}  // namespace

// Sql::Count must not be passed here or to sqlName, as it indexes one past the last row.
const char* sqlText(Sql statement) {
    return kStatements[static_cast<int>(statement)].text;
}
const char* sqlName(Sql statement) {
    return kStatements[static_cast<int>(statement)].name;
}

}  // namespace brimvale::server
