// Every SQL statement the stores run, by name, written once with $N placeholders for both databases.
// Each connection prepares all of them when it opens; nothing else ever reaches the database, so outside
// input only travels as bound parameters.
#pragma once

namespace brimvale::server {

enum class Sql {
    InsertAccount,
    FindByCustomId,
    FindByEmail,
    FindBySocialId,
    FindByPlayerId,
    SetPasswordHash,
    SetDisplayName,
    InsertSession,
    FindSession,
    ExtendSession,
    DeleteExpiredSessions,
    DeleteSession,
    DeleteSessionsOfPlayer,
    LockPlayer,
    UpsertUserData,
    CountUserData,
    GetAllUserData,
    GetPublicUserData,
    InsertFriend,
    DeleteFriend,
    ListFriends,
    ListSocialFriends,
    DeleteSocialFriends,
    InsertSocialFriend,
    InsertPasswordReset,
    ConsumePasswordReset,
    GetCoins,
    SetCoins,
    GetUserDataValue,
    FindCoinEntry,
    CountCoinEntriesSince,
    InsertCoinEntry,
    ListCoinEntries,
    Count  // number of statements; not a statement
};

const char* sqlText(Sql statement);
const char* sqlName(Sql statement);

}  // namespace brimvale::server
