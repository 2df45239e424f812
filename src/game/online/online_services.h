// OnlineServices: what the online session is given by the program — the backend, the realtime room
// client, the chat client, the social network, the stored preferences, the credential store, where the
// realtime service listens, and the optional picture download and network check. The program owns every
// service and keeps them alive longer than the engine; the scene builders copy this struct into the
// components. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/realtime/realtime_client.h"

namespace brimvale::platform {
class BackendService;
class ChatClient;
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
    // Downloads a picture; `done` gets nullptr on failure. Optional: without it pictures stay unknown.
    std::function<void(const std::string& url, std::function<void(std::shared_ptr<engine::Texture>)> done)>
        downloadImage;
    // Whether the device has a network; unset means it has.
    std::function<bool()> networkReachable;
};

}  // namespace game
