/*
 * Maps each DisconnectCause to the spelling of its enumerator, as static text the caller need not
 * free.
 */
#include "platform/realtime/realtime_client.h"

namespace brimvale::platform {

const char* toString(DisconnectCause cause) {
    switch (cause) {
        case DisconnectCause::None:
            return "None";
        case DisconnectCause::DisconnectByClientLogic:
            return "DisconnectByClientLogic";
        case DisconnectCause::CustomAuthenticationFailed:
            return "CustomAuthenticationFailed";
        case DisconnectCause::ExceptionOnConnect:
            return "ExceptionOnConnect";
        case DisconnectCause::ServerTimeout:
            return "ServerTimeout";
        case DisconnectCause::ClientTimeout:
            return "ClientTimeout";
        case DisconnectCause::DisconnectByServer:
            return "DisconnectByServer";
    }
    // Reached only by a value outside the enumerators; having no default above lets compilers warn
    // when a new cause lacks its case.
    return "Unknown";
}

}  // namespace brimvale::platform
