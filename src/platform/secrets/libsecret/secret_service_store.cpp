/*
 * Keeps each secret as one libsecret item, found by the pair of profile and name. The constructor
 * probes the service once and sets available_; read, write and erase return early while it is
 * false, so a service that starts later goes unnoticed by this object. Errors come back as a
 * GError, which failed() logs and frees. Without BRIMVALE_HAS_LIBSECRET the second set of
 * definitions leaves available_ false and stores nothing.
 */
#include "platform/secrets/libsecret/secret_service_store.h"

#include <spdlog/spdlog.h>

#ifdef BRIMVALE_HAS_LIBSECRET
#include <libsecret/secret.h>
#endif

namespace brimvale::platform {

#ifdef BRIMVALE_HAS_LIBSECRET

namespace {

// With SECRET_SCHEMA_NONE the schema name takes part in the match, so renaming it or an attribute
// hides secrets already stored. The entry with a null name ends the attribute list.
const SecretSchema* schema() {
    static const SecretSchema s = {"org.brimvale.Credential",
                                   SECRET_SCHEMA_NONE,
                                   {{"profile", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                    {"name", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                    {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                   0,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr};
    return &s;
}

// Logs and frees a GError; true when there was one.
bool failed(GError* error, const char* what) {
    if (!error) return false;
    spdlog::warn("secret service: {}: {}", what, error->message);
    g_error_free(error);
    return true;
}

}  // namespace

SecretServiceStore::SecretServiceStore(std::string profile) : profile_(std::move(profile)) {
    // No session bus means no secret service; asking libsecret then would only fail later.
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!bus || !*bus) {
        spdlog::debug("secret service: no D-Bus session; the protected store is unavailable");
        return;
    }
    GError* error = nullptr;
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error);
    if (failed(error, "not reachable") || !service) return;
    // The reference served only as a probe; the later calls pass no service and let libsecret find
    // it.
    g_object_unref(service);
    available_ = true;
}

std::optional<std::string> SecretServiceStore::read(const std::string& name) const {
    if (!available_) return std::nullopt;
    GError* error = nullptr;
    gchar* secret = secret_password_lookup_sync(schema(), nullptr, &error, "profile", profile_.c_str(),
                                                "name", name.c_str(), nullptr);
    // A null secret without an error means there is no such item: nullopt, and nothing is logged.
    if (failed(error, "lookup failed") || !secret) return std::nullopt;
    std::string value(secret);
    // The caller owns the returned text; this call also clears its memory.
    secret_password_free(secret);
    return value;
}

bool SecretServiceStore::write(const std::string& name, const std::string& secret) {
    if (!available_) return false;
    GError* error = nullptr;
    const std::string label = "Brimvale " + name;
    // An item with the same profile and name is replaced, not duplicated.
    gboolean ok = secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                                             secret.c_str(), nullptr, &error, "profile", profile_.c_str(),
                                             "name", name.c_str(), nullptr);
    // failed() comes first so that an error is logged and freed whatever ok says.
    return !failed(error, "store failed") && ok;
}

void SecretServiceStore::erase(const std::string& name) {
    if (!available_) return;
    GError* error = nullptr;
    secret_password_clear_sync(schema(), nullptr, &error, "profile", profile_.c_str(), "name", name.c_str(),
                               nullptr);
    // The result is dropped because erase() cannot report it; the warning is the only trace.
    failed(error, "clear failed");
}

#else

SecretServiceStore::SecretServiceStore(std::string profile) : profile_(std::move(profile)) {
    spdlog::debug("secret service: this build has no libsecret; the protected store is unavailable");
}
std::optional<std::string> SecretServiceStore::read(const std::string&) const {
    return std::nullopt;
}
bool SecretServiceStore::write(const std::string&, const std::string&) {
    return false;
}
void SecretServiceStore::erase(const std::string&) {}

#endif

}  // namespace brimvale::platform
