// The JSON bodies of the backend API (docs/backend-api.md), shared by BackendHttpClient and its tests:
// requests built from the request structs, answers read into the result structs. Reading never throws;
// a body of the wrong shape is reported as a "MalformedAnswer" error.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

#include "platform/backend/backend_service.h"

namespace brimvale::platform::wire {

nlohmann::json toJson(const LoginWithCustomIdRequest& r);
nlohmann::json toJson(const LoginWithEmailRequest& r);
nlohmann::json toJson(const RegisterUserRequest& r);
nlohmann::json toJson(const LoginWithSocialTokenRequest& r);
nlohmann::json toJson(const SendRecoveryEmailRequest& r);
nlohmann::json toJson(const UpdateDisplayNameRequest& r);
nlohmann::json toJson(const UpdateUserDataRequest& r);
nlohmann::json toJson(const GetUserDataRequest& r);
nlohmann::json toJson(const GetFriendsListRequest& r);
nlohmann::json toJson(const AddFriendRequest& r);
nlohmann::json toJson(const RemoveFriendRequest& r);
nlohmann::json toJson(const GetRealtimeTokenRequest& r);
nlohmann::json toJson(const GetCoinsRequest& r);
nlohmann::json toJson(const PayEntryFeeRequest& r);
nlohmann::json toJson(const ReportMatchResultRequest& r);
nlohmann::json toJson(const BuyShopItemRequest& r);
nlohmann::json toJson(const RedeemPurchaseReceiptRequest& r);
nlohmann::json toJson(const ClaimRewardRequest& r);

// Each returns false when `data` lacks a field of the result.
bool fromJson(const nlohmann::json& data, LoginResult& out);
bool fromJson(const nlohmann::json& data, UpdateDisplayNameResult& out);
bool fromJson(const nlohmann::json& data, GetUserDataResult& out);
bool fromJson(const nlohmann::json& data, GetFriendsListResult& out);
bool fromJson(const nlohmann::json& data, RealtimeTokenResult& out);
bool fromJson(const nlohmann::json& data, EmptyResult& out);
bool fromJson(const nlohmann::json& data, CoinsResult& out);
bool fromJson(const nlohmann::json& data, EntryFeeResult& out);
bool fromJson(const nlohmann::json& data, MatchResultResult& out);
bool fromJson(const nlohmann::json& data, ShopPurchaseResult& out);
bool fromJson(const nlohmann::json& data, PurchaseCreditResult& out);
bool fromJson(const nlohmann::json& data, RewardResult& out);

// Splits a whole answer: on success returns the "data" object; otherwise fills `error`.
std::optional<nlohmann::json> readAnswer(int httpStatus, const std::string& body, BackendError& error);

}  // namespace brimvale::platform::wire
