/*
 * Reads one password from the Secret Service through libsecret's blocking lookup.
 * lookUpCloudPassword() first asks hasSessionBus(), so that without a bus it ends before any
 * libsecret call, and then searches by the three attributes that schema() declares. Failures are
 * logged and come out as an empty optional.
 */
#include "platform/cloud/CloudPassword.h"

#include <libsecret/secret.h>
#include <sys/stat.h>

#include <cstdlib>

#include "platform/foundation/Log.h"
#include "platform/net/LoggedAddress.h"

namespace ov::cloud {
namespace {

const SecretSchema* schema() {
  // Any item with these attributes, whichever program stored it (secret-tool
  // stores under its own schema name).
  static const SecretSchema s = {"org.orvane.Cloud",
                                 SECRET_SCHEMA_DONT_MATCH_NAME,
                                 {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                  {"server", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                  {"user", SECRET_SCHEMA_ATTRIBUTE_STRING},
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

// Whether a session bus runs (GLib would otherwise try to launch one).
bool hasSessionBus() {
  // A non-empty address is taken as it is, without trying it. Otherwise the bus socket must exist
  // in the runtime directory: /run/user/1000 gives /run/user/1000/bus.
  if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  struct stat st {};
  return runtime && *runtime && ::stat((std::string(runtime) + "/bus").c_str(), &st) == 0;
}

}  // namespace

std::optional<std::string> lookUpCloudPassword(const std::string& server, const std::string& user) {
  if (!hasSessionBus()) {
    OV_LOG_INFO("cloud: no session bus, so no Secret Service: no password for \"%s\"", user.c_str());
    return std::nullopt;
  }
  GError* error = nullptr;
  // Attribute names and values are read in pairs up to the closing nullptr, and the names must be
  // those in schema().
  gchar* password = secret_password_lookup_sync(schema(), nullptr, &error, "service", kCloudPasswordService, "server",
                                                server.c_str(), "user", user.c_str(), nullptr);
  // The result is null both on failure and when nothing matches, so error is what tells them apart
  // and is looked at first.
  if (error) {
    OV_LOG_WARN("cloud: the Secret Service did not answer: %s", error->message);
    g_error_free(error);
    return std::nullopt;
  }
  if (!password) {
    OV_LOG_INFO("cloud: no password stored for \"%s\" on %s", user.c_str(), loggedAddress(server).c_str());
    return std::nullopt;
  }
  std::string out(password);
  secret_password_free(password);
  return out;
}

}  // namespace ov::cloud
