// OnlineServices: what the online session is given by the program — the backend, the realtime room
// client, the chat client, the social network, the stored preferences, the credential store, where the
// realtime service listens, and the optional picture download and network check. The program owns every
// service and keeps them alive longer than the engine; the scene builders copy this struct into the
// components. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "game/ads/ad_services.h"
#include "platform/chat/chat_client.h"
#include "platform/realtime/realtime_client.h"

namespace brimvale::platform {
class BackendService;
class SocialNetwork;
class StorePurchaseService;
}  // namespace brimvale::platform

namespace engine {
class Prefs;
struct Texture;
}  // namespace engine

namespace game {

class CredentialStore;

struct OnlineServices {
    brimvale::platform::BackendService* backend = nullptr;
    brimvale::platform::RealtimeClient* realtime = nullptr;
    brimvale::platform::ChatClient* chat = nullptr;             // optional
    brimvale::platform::SocialNetwork* social = nullptr;        // optional: without it no social login
    brimvale::platform::StorePurchaseService* store = nullptr;  // optional: without it no coin packs
    engine::Prefs* prefs = nullptr;
    CredentialStore* credentials = nullptr;  // optional: without one no password is remembered
    // Host, port and path of the realtime service; application, version and authentication are the
    // session manager's.
    brimvale::platform::RealtimeSettings realtimeSettings;
    // Makes a new chat client that reports to `listener`, and where the chat service listens (host, port,
    // path; the session manager adds application, version and authentication). Optional: without it the
    // session has no chat connection, so no friends' status and no invitations.
    std::function<std::unique_ptr<brimvale::platform::ChatClient>(brimvale::platform::ChatListener*)>
        makeChatClient;
    brimvale::platform::ChatSettings chatSettings;
    // Downloads a picture; `done` gets nullptr on failure. Optional: without it pictures stay unknown.
    std::function<void(const std::string& url, std::function<void(std::shared_ptr<engine::Texture>)> done)>
        downloadImage;
    // Whether the device has a network; unset means it has.
    std::function<bool()> networkReachable;
    // The advertising the menu shows.
    AdServices ads;
};

}  // namespace game
