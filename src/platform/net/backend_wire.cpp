/*
 * Turns request structs into JSON bodies and reads the server's answers back into result structs.
 * An answer goes through readAnswer first, which judges the HTTP status and the outer object and
 * hands back the inner "data" object; the fromJson overload for the expected result then picks its
 * fields from that. The small read helpers check a value's type before converting it, which keeps
 * nlohmann's type exceptions from arising. When a fromJson returns false the result may be partly
 * filled, so callers must discard it.
 */
#include "platform/net/backend_wire.h"

namespace brimvale::platform::wire {

using nlohmann::json;

namespace {
// Leaves out untouched when the field is missing or not an integer. A number written with a
// fraction counts as a float, so 5 is accepted and 5.0 is refused.
bool readInt(const json& j, const char* name, std::int64_t& out) {
    auto it = j.find(name);
    if (it == j.end() || !it->is_number_integer()) return false;
    out = it->get<std::int64_t>();
    return true;
}

bool readBool(const json& j, const char* name, bool& out) {
    auto it = j.find(name);
    if (it == j.end() || !it->is_boolean()) return false;
    out = it->get<bool>();
    return true;
}

bool readString(const json& j, const char* name, std::string& out) {
    auto it = j.find(name);
    if (it == j.end() || !it->is_string()) return false;
    out = it->get<std::string>();
    return true;
}
}  // namespace

json toJson(const LoginWithCustomIdRequest& r) {
    return {{"titleId", r.titleId}, {"customId", r.customId}, {"createAccount", r.createAccount}};
}
json toJson(const LoginWithEmailRequest& r) {
    return {{"titleId", r.titleId}, {"email", r.email}, {"password", r.password}};
}
json toJson(const RegisterUserRequest& r) {
    json j = {{"titleId", r.titleId},
              {"email", r.email},
              {"password", r.password},
              {"requireBothUsernameAndEmail", r.requireBothUsernameAndEmail}};
    // An empty username is left out altogether, so the server sees no such key rather than an
    // empty string.
    if (!r.username.empty()) j["username"] = r.username;
    return j;
}
json toJson(const LoginWithSocialTokenRequest& r) {
    return {{"titleId", r.titleId}, {"accessToken", r.accessToken}, {"createAccount", r.createAccount}};
}
json toJson(const SendRecoveryEmailRequest& r) {
    return {{"titleId", r.titleId}, {"email", r.email}};
}
json toJson(const UpdateDisplayNameRequest& r) {
    return {{"displayName", r.displayName}};
}
json toJson(const UpdateUserDataRequest& r) {
    // Starts as an explicit object because a default json value is null: with no entries the body
    // still carries "data": {}.
    json data = json::object();
    for (const auto& [k, v] : r.data) data[k] = v;
    // Every permission other than Public goes out as "Private".
    return {{"data", data},
            {"permission", r.permission == UserDataPermission::Public ? "Public" : "Private"}};
}
json toJson(const GetUserDataRequest& r) {
    // With an empty playerId the body is just {}, which names no player.
    json j = json::object();
    if (!r.playerId.empty()) j["playerId"] = r.playerId;
    return j;
}
json toJson(const GetFriendsListRequest& r) {
    return {{"includeSocialFriends", r.includeSocialFriends}};
}
json toJson(const AddFriendRequest& r) {
    return {{"friendPlayerId", r.friendPlayerId}};
}
json toJson(const RemoveFriendRequest& r) {
    return {{"friendPlayerId", r.friendPlayerId}};
}
json toJson(const GetRealtimeTokenRequest& r) {
    return {{"applicationId", r.applicationId}};
}

json toJson(const GetCoinsRequest&) {
    // An empty object, since a default-constructed json would be sent as null.
    return json::object();
}
json toJson(const PayEntryFeeRequest& r) {
    return {{"roomName", r.roomName}};
}
json toJson(const ReportMatchResultRequest& r) {
    return {{"matchId", r.matchId}, {"winnerPlayerId", r.winnerPlayerId}};
}
json toJson(const BuyShopItemRequest& r) {
    return {{"itemType", r.itemType == ShopItemType::Cue ? "Cue" : "Chat"}, {"index", r.index}};
}
json toJson(const RedeemPurchaseReceiptRequest& r) {
    return {{"receipt", r.receipt}};
}
json toJson(const ClaimRewardRequest& r) {
    // Whatever is neither Ad nor Invite falls through to "Share", so a new RewardType needs its
    // own branch here.
    const char* type = r.rewardType == RewardType::Ad       ? "Ad"
                       : r.rewardType == RewardType::Invite ? "Invite"
                                                            : "Share";
    json body = {{"rewardType", type}};
    // Invite and Share carry the reference even when it is empty; for Ad the key is absent. An
    // Invite with reference "abc" gives {"rewardType":"Invite","reference":"abc"}.
    if (r.rewardType != RewardType::Ad) body["reference"] = r.reference;
    return body;
}

// All three fields are required. newlyCreated is stored before the strings are checked, so it may
// already be set when the result is false.
bool fromJson(const json& data, LoginResult& out) {
    auto created = data.find("newlyCreated");
    if (created == data.end() || !created->is_boolean()) return false;
    out.newlyCreated = created->get<bool>();
    return readString(data, "playerId", out.playerId) && readString(data, "sessionTicket", out.sessionTicket);
}
bool fromJson(const json& data, UpdateDisplayNameResult& out) {
    return readString(data, "displayName", out.displayName);
}
bool fromJson(const json& data, GetUserDataResult& out) {
    if (!readString(data, "playerId", out.playerId)) return false;
    auto values = data.find("data");
    if (values == data.end() || !values->is_object()) return false;
    // Drops entries left from an earlier use of out, and only once "data" is known to be an
    // object. A bad entry further on fails the whole read but leaves the entries before it in
    // place.
    out.data.clear();
    for (const auto& [key, entry] : values->items()) {
        UserDataRecord record;
        std::string permission;
        if (!entry.is_object() || !readString(entry, "value", record.value)) return false;
        // The permission is optional, so the return value is ignored: a missing one leaves the
        // string empty, and only the exact text "Private" yields Private.
        readString(entry, "permission", permission);
        record.permission =
            permission == "Private" ? UserDataPermission::Private : UserDataPermission::Public;
        out.data[key] = std::move(record);
    }
    return true;
}
bool fromJson(const json& data, GetFriendsListResult& out) {
    auto list = data.find("friends");
    if (list == data.end() || !list->is_array()) return false;
    out.friends.clear();
    for (const auto& f : *list) {
        FriendInfo info;
        if (!f.is_object() || !readString(f, "playerId", info.playerId)) return false;
        // A friend without a displayName is still accepted and keeps the field's initial value;
        // only playerId is required.
        readString(f, "displayName", info.displayName);
        out.friends.push_back(std::move(info));
    }
    return true;
}
bool fromJson(const json& data, RealtimeTokenResult& out) {
    auto exp = data.find("expiresAt");
    if (exp == data.end() || !exp->is_number_integer()) return false;
    out.expiresAt = exp->get<std::int64_t>();
    return readString(data, "token", out.token);
}
// Operations without a result accept whatever data object arrives, though readAnswer still insists
// that there is one.
bool fromJson(const json&, EmptyResult&) {
    return true;
}
bool fromJson(const json& data, CoinsResult& out) {
    return readInt(data, "coins", out.coins);
}
bool fromJson(const json& data, EntryFeeResult& out) {
    // The chain stops at the first field that fails, leaving the later ones unread: with no "fee",
    // matchId is set but coins is not.
    return readString(data, "matchId", out.matchId) && readInt(data, "fee", out.fee) &&
           readInt(data, "coins", out.coins);
}
bool fromJson(const json& data, MatchResultResult& out) {
    return readBool(data, "settled", out.settled) && readBool(data, "prizePaid", out.prizePaid) &&
           readInt(data, "prize", out.prize);
}
bool fromJson(const json& data, ShopPurchaseResult& out) {
    return readInt(data, "coins", out.coins) && readString(data, "owned", out.owned);
}
bool fromJson(const json& data, PurchaseCreditResult& out) {
    return readString(data, "productId", out.productId) && readInt(data, "credited", out.credited) &&
           readInt(data, "coins", out.coins);
}
bool fromJson(const json& data, RewardResult& out) {
    return readInt(data, "credited", out.credited) && readInt(data, "coins", out.coins);
}

std::optional<json> readAnswer(int httpStatus, const std::string& body, BackendError& error) {
    // The false argument turns parse exceptions off; bad text comes back as a discarded value,
    // tested next. This happens before the status is looked at, so a 502 with an HTML page ends as
    // "MalformedAnswer", not "HttpError".
    json answer = json::parse(body, nullptr, false);
    if (answer.is_discarded() || !answer.is_object()) {
        error = {"MalformedAnswer",
                 "The server's answer is not JSON (HTTP " + std::to_string(httpStatus) + ")", httpStatus};
        return std::nullopt;
    }
    // Only 200 counts as success; any other status, 201 included, is read as an error answer. On
    // success error is left as the caller passed it.
    if (httpStatus == 200) {
        auto data = answer.find("data");
        if (data == answer.end() || !data->is_object()) {
            error = {"MalformedAnswer", "The server's answer has no data", httpStatus};
            return std::nullopt;
        }
        return *data;
    }
    error.httpStatus = httpStatus;
    // Code and message fall back separately. A 503 with the body {} gives "HttpError" and "HTTP
    // 503", while {"error":"Busy"} keeps the code "Busy" and still gets "HTTP 503" as its message.
    if (!readString(answer, "error", error.code)) error.code = "HttpError";
    if (!readString(answer, "errorMessage", error.message))
        error.message = "HTTP " + std::to_string(httpStatus);
    return std::nullopt;
}

}  // namespace brimvale::platform::wire
