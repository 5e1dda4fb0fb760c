/*
 * Gets position fixes from the GeoClue service over the system bus without blocking the main
 * thread during updates. The provider lives on the main thread and posts start and stop to a
 * Worker, whose own thread makes the blocking D-Bus calls and receives the location signals.
 * Results travel back through toMain() to deliverFix() or deliverError(), which drop them unless
 * m_Updating is set. A main-thread timer reports failure when neither comes in time.
 */
#include "platform/sensors/GeoClueProvider.h"

#include <gio/gio.h>

#include <cfloat>
#include <functional>
#include <string>
#include <thread>

#include "platform/foundation/Log.h"

namespace ov {

namespace {

constexpr char kService[] = "org.freedesktop.GeoClue2";
constexpr char kManagerPath[] = "/org/freedesktop/GeoClue2/Manager";
constexpr char kManager[] = "org.freedesktop.GeoClue2.Manager";
constexpr char kClient[] = "org.freedesktop.GeoClue2.Client";
constexpr char kLocation[] = "org.freedesktop.GeoClue2.Location";
constexpr char kProperties[] = "org.freedesktop.DBus.Properties";
constexpr unsigned kAccuracyExact = 8;

// The failure code of a D-Bus error: a refusal is 1, anything else 0.
int failureCode(const GError* error) {
  if (g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_ACCESS_DENIED) ||
      g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_AUTH_FAILED))
    return LocationDenied;
  return LocationUnknown;
}

}  // namespace

// The link from the worker back to the provider. A result may still be queued for the main thread
// when the provider goes; it then finds the weak pointer expired or `owner` null and is dropped.
struct GeoClueProvider::Shared {
  GeoClueProvider* owner = nullptr;  // main thread only
};

// The GLib side: a thread running its own main context, holding the bus
// connection and the GeoClue client. Every member is used on that thread,
// apart from construction and the join at the end.
struct GeoClueProvider::Worker {
  GDBusConnection* bus = nullptr;
  GMainContext* context = nullptr;
  GMainLoop* loop = nullptr;
  std::thread thread;
  int timeoutMs = 1000;
  std::string clientPath;
  guint signal = 0;
  std::weak_ptr<Shared> shared;

  Worker(GDBusConnection* connection, int timeout) : bus(connection), timeoutMs(timeout) {
    context = g_main_context_new();
    loop = g_main_loop_new(context, FALSE);
    thread = std::thread([this] {
      // GDBus delivers a signal to the context that was the thread's default when it was
      // subscribed to. Without this push, LocationUpdated would not be handled by this loop.
      g_main_context_push_thread_default(context);
      g_main_loop_run(loop);
      g_main_context_pop_thread_default(context);
    });
  }

  // The quit is posted, not called, so it runs behind work already queued and cannot come before
  // the loop has started. The thread must be joined before the loop, context and connection it
  // uses are released.
  ~Worker() {
    post([this] {
      if (signal) g_dbus_connection_signal_unsubscribe(bus, signal);
      signal = 0;
      g_main_loop_quit(loop);
    });
    thread.join();
    g_main_loop_unref(loop);
    g_main_context_unref(context);
    g_object_unref(bus);
  }

  // Queues `work` for the worker's thread, or runs it at once when called on that thread. GLib
  // carries only a plain pointer, so the function is moved to the heap and deleted by the notify
  // callback once it has run.
  void post(std::function<void()> work) {
    g_main_context_invoke_full(
        context, G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
          (*static_cast<std::function<void()>*>(data))();
          return G_SOURCE_REMOVE;
        },
        new std::function<void()>(std::move(work)),
        [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
  }

  // Runs `work` with the provider on the main thread, if it still exists then.
  void toMain(std::function<void(GeoClueProvider&)> work) {
    dispatchMain([weak = shared, work = std::move(work)] {
      if (auto s = weak.lock(); s && s->owner) work(*s->owner);
    });
  }

  void fail(int code) {
    toMain([code](GeoClueProvider& p) { p.deliverError(code); });
  }

  // Blocks the worker's thread until the reply or the time-out. The caller must unref the reply;
  // on failure it is null and `error`, where given, is set. A null `replyType` accepts a reply of
  // any type.
  GVariant* call(const std::string& path, const char* interface, const char* method, GVariant* parameters,
                 const char* replyType, int timeout, GError** error) {
    return g_dbus_connection_call_sync(bus, kService, path.c_str(), interface, method, parameters,
                                       replyType ? G_VARIANT_TYPE(replyType) : nullptr, G_DBUS_CALL_FLAGS_NONE, timeout,
                                       nullptr, error);
  }

  bool setClientProperty(const char* name, GVariant* value, GError** error) {
    GVariant* r =
        call(clientPath, kProperties, "Set", g_variant_new("(ssv)", kClient, name, value), nullptr, timeoutMs, error);
    if (r) g_variant_unref(r);
    return r != nullptr;
  }

  // Makes the client once: asks the manager for it, names the program, asks
  // for the best accuracy and listens for its new locations.
  bool ensureClient(GError** error) {
    if (!clientPath.empty()) return true;
    // This may be the call that makes the bus launch the service, so it gets ten times the usual
    // time: 10 seconds for a timeoutMs of 1000.
    GVariant* r = call(kManagerPath, kManager, "GetClient", nullptr, "(o)", timeoutMs * 10, error);
    if (!r) return false;
    const gchar* path = nullptr;
    g_variant_get(r, "(&o)", &path);
    // "&o" lends a pointer into the reply, so the path is copied before the unref.
    clientPath = path;
    g_variant_unref(r);
    if (!setClientProperty("DesktopId", g_variant_new_string("orvane"), error) ||
        !setClientProperty("RequestedAccuracyLevel", g_variant_new_uint32(kAccuracyExact), error)) {
      // A path left here would make the next start take the half-configured client as ready, with
      // no signal subscribed.
      clientPath.clear();
      return false;
    }
    // Subscribed before Start is called, so the first update is not missed. The raw `this` holds
    // because the destructor unsubscribes on this same thread before the Worker goes.
    signal = g_dbus_connection_signal_subscribe(
        bus, kService, kClient, "LocationUpdated", clientPath.c_str(), nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
        [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
           gpointer self) {
          const gchar *from = nullptr, *to = nullptr;
          if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(oo)"))) return;
          g_variant_get(parameters, "(&o&o)", &from, &to);
          static_cast<Worker*>(self)->readLocation(to);
        },
        this, nullptr);
    return true;
  }

  // Reads a location object and hands its fix to the main thread.
  void readLocation(const std::string& path) {
    if (path.empty() || path == "/") return;
    GError* error = nullptr;
    GVariant* r = call(path, kProperties, "GetAll", g_variant_new("(s)", kLocation), "(a{sv})", timeoutMs, &error);
    if (!r) {
      OV_LOG_WARN("location: cannot read %s: %s", path.c_str(), error->message);
      g_error_free(error);
      return;
    }
    GVariant* values = g_variant_get_child_value(r, 0);
    LocationFix fix;
    bool lat = g_variant_lookup(values, "Latitude", "d", &fix.latitude);
    bool lon = g_variant_lookup(values, "Longitude", "d", &fix.longitude);
    // GeoClue gives the lowest double for an unknown altitude; that and a missing value both
    // become 0.
    if (!g_variant_lookup(values, "Altitude", "d", &fix.altitude) || fix.altitude <= -DBL_MAX) fix.altitude = 0;
    g_variant_unref(values);
    g_variant_unref(r);
    // A fix without both coordinates is dropped silently; the provider's timer still runs if no
    // fix has come yet.
    if (!lat || !lon) return;
    toMain([fix](GeoClueProvider& p) { p.deliverFix(fix); });
  }

  void start() {
    GError* error = nullptr;
    // Stays null when ensureClient() fails, so that failure and one of Start share the branch
    // below, with `error` set by either.
    GVariant* r = nullptr;
    if (ensureClient(&error))
      r = call(clientPath, kClient, "Start", nullptr, nullptr, static_cast<int>(kFixTimeout * 1000), &error);
    if (!r) {
      OV_LOG_INFO("location: GeoClue did not start: %s", error->message);
      fail(failureCode(error));
      g_error_free(error);
      return;
    }
    g_variant_unref(r);
    // A location GeoClue already had comes without a signal.
    r = call(clientPath, kProperties, "Get", g_variant_new("(ss)", kClient, "Location"), "(v)", timeoutMs, nullptr);
    if (!r) return;
    // The reply is a tuple holding a variant that holds the path. Each step down returns a
    // reference of its own, hence three unrefs.
    GVariant* boxed = g_variant_get_child_value(r, 0);
    GVariant* path = g_variant_get_variant(boxed);
    if (g_variant_is_of_type(path, G_VARIANT_TYPE_OBJECT_PATH)) readLocation(g_variant_get_string(path, nullptr));
    g_variant_unref(path);
    g_variant_unref(boxed);
    g_variant_unref(r);
  }

  void stop() {
    // No client was ever made, so there is nothing to stop. Otherwise the client and its
    // subscription are kept for the next start.
    if (clientPath.empty()) return;
    GVariant* r = call(clientPath, kClient, "Stop", nullptr, nullptr, timeoutMs, nullptr);
    if (r) g_variant_unref(r);
  }
};

// Answers null when there is no system bus, or when GeoClue neither runs on it nor can be launched
// by it. Blocks the calling thread; the time-out bounds each bus call (0.5 gives 500 ms), not the
// opening of the connection.
std::shared_ptr<GeoClueProvider> GeoClueProvider::connect(double timeoutSeconds) {
  const int timeoutMs = static_cast<int>(timeoutSeconds * 1000);
  GError* error = nullptr;
  gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SYSTEM, nullptr, &error);
  GDBusConnection* bus = nullptr;
  if (address) {
    bus = g_dbus_connection_new_for_address_sync(
        address,
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    g_free(address);
  }
  if (!bus) {
    OV_LOG_DEBUG("location: no system bus: %s", error ? error->message : "");
    if (error) g_error_free(error);
    return nullptr;
  }
  // Losing the bus must not end the program.
  g_dbus_connection_set_exit_on_close(bus, FALSE);
  auto ask = [&](const char* method, GVariant* parameters, const char* type) {
    return g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                       method, parameters, G_VARIANT_TYPE(type), G_DBUS_CALL_FLAGS_NONE, timeoutMs,
                                       nullptr, nullptr);
  };
  bool present = false;
  if (GVariant* r = ask("NameHasOwner", g_variant_new("(s)", kService), "(b)")) {
    g_variant_get(r, "(b)", &present);
    g_variant_unref(r);
  }
  // A service that is not running yet still counts if the bus can launch it on the first call.
  if (!present) {
    if (GVariant* r = ask("ListActivatableNames", nullptr, "(as)")) {
      GVariantIter* names = nullptr;
      const gchar* name = nullptr;
      g_variant_get(r, "(as)", &names);
      while (!present && g_variant_iter_next(names, "&s", &name)) present = std::string(name) == kService;
      g_variant_iter_free(names);
      g_variant_unref(r);
    }
  }
  if (!present) {
    // No Worker has taken over the reference yet, so it is released here.
    g_object_unref(bus);
    return nullptr;
  }
  std::shared_ptr<GeoClueProvider> provider(new GeoClueProvider());
  provider->m_Shared = std::make_shared<Shared>();
  provider->m_Shared->owner = provider.get();
  provider->m_Worker = std::make_unique<Worker>(bus, timeoutMs);
  provider->m_Worker->shared = provider->m_Shared;
  OV_LOG_INFO("location: GeoClue on the system bus");
  return provider;
}

GeoClueProvider::~GeoClueProvider() {
  // Cleared first, so results already queued for the main thread find no provider. The stop is
  // posted before the Worker is destroyed, whose own quit queues behind it: GeoClue hears the stop
  // while the connection is still open. The join waits for any call under way.
  if (m_Shared) m_Shared->owner = nullptr;
  if (m_Timeout) m_Timeout->invalidate();
  if (m_Worker) m_Worker->post([w = m_Worker.get()] { w->stop(); });
  m_Worker.reset();
}

void GeoClueProvider::startUpdatingLocation() {
  if (m_Updating) return;
  m_Updating = true;
  if (m_Timeout) m_Timeout->invalidate();
  m_Timeout = RunLoop::main().scheduleTimer(kFixTimeout, false, [this](Timer&) {
    if (!m_Updating) return;
    // Stopped before the report, so m_Updating is already false if the delegate starts again from
    // its callback.
    stopUpdatingLocation();
    if (delegate()) delegate()->didFailWithError(LocationUnknown);
  });
  m_Worker->post([w = m_Worker.get()] { w->start(); });
}

void GeoClueProvider::stopUpdatingLocation() {
  if (m_Timeout) m_Timeout->invalidate();
  m_Timeout.reset();
  if (!m_Updating) return;
  m_Updating = false;
  m_Worker->post([w = m_Worker.get()] { w->stop(); });
}

// The first fix ends the wait for one, but updates go on until stopUpdatingLocation(). A fix that
// was on its way when updating stopped is ignored.
void GeoClueProvider::deliverFix(const LocationFix& fix) {
  if (!m_Updating) return;
  if (m_Timeout) m_Timeout->invalidate();
  if (delegate()) delegate()->didUpdateLocation(fix);
}

void GeoClueProvider::deliverError(int code) {
  if (!m_Updating) return;
  stopUpdatingLocation();
  if (delegate()) delegate()->didFailWithError(code);
}

}  // namespace ov
