// ConnectionLostController: the connection-lost dialog. Lives from the start scene on (survives scene
// loads), registers as GameManager.connectionLost, opens at start when the device has no network, and
// is opened by failed logins. Its control quits the game. Main thread only.
#pragma once

#include <functional>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace game {

class ConnectionLostController : public engine::Component {
public:
    engine::Ref<engine::GameObject> canvas;
    // Whether the device has a network; unset means it has.
    std::function<bool()> networkReachable;

    void start() override;

    void showDialog();
    void closeApp();
    void destroy();
};

}  // namespace game
