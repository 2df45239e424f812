#include "platform/net/authenticate_message.h"

namespace brimvale::platform {

void fillAuthenticate(wire::Authenticate* auth, const SessionSettings& settings) {
    auth->set_app_id(settings.appId);
    auth->set_app_version(settings.appVersion);
    auth->set_user_id(settings.authValues.userId);
    for (const auto& [key, value] : settings.authValues.parameters) {
        auto* v = auth->add_auth_values();
        v->set_key(key);
        v->set_value(value);
    }
}

}  // namespace brimvale::platform
