// The authentication request the room and chat services both take first: application, game version
// and the custom authentication values. Used by their session clients; plain function, any thread.
#pragma once

#include "brimvale_wire.pb.h"
#include "platform/net/service_session.h"

namespace brimvale::platform {

void fillAuthenticate(wire::Authenticate* auth, const SessionSettings& settings);

}  // namespace brimvale::platform
