// The system location service against a fake GeoClue on a private message
// bus that the test starts, standing in for the system bus.

#include <gio/gio.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <future>
#include <thread>

#include "SensorsFixture.h"
#include "platform/sensors/GeoClueProvider.h"
#include "support/TestSupport.h"

namespace {

// A dbus-daemon of the test's own; DBUS_SYSTEM_BUS_ADDRESS points at it while it lives.
class PrivateBus {
 public:
  // Writes a configuration open to every user and name, starts the daemon and points the system
  // bus variable at it. If the daemon does not start, address stays empty, which the tests check
  // before going on.
  PrivateBus() {
    const std::string dir = ovtest::makeTempDir("bus");
    const std::string config = dir + "/bus.conf";
    std::ofstream(config) << "<busconfig><listen>unix:dir=" << dir << "</listen><auth>EXTERNAL</auth>"
                          << "<policy context=\"default\"><allow user=\"*\"/><allow own=\"*\"/>"
                          << "<allow send_destination=\"*\"/><allow receive_sender=\"*\"/></policy></busconfig>";
    // With --fork the command returns once the daemon runs in the background, so pclose does not
    // wait for the daemon's end. The address and the process id come on standard output, one line
    // each, and are read in that order.
    const std::string cmd = "dbus-daemon --fork --config-file=" + config + " --print-address=1 --print-pid=1";
    if (FILE* out = popen(cmd.c_str(), "r")) {
      char line[512];
      if (std::fgets(line, sizeof line, out)) address = std::string(line, std::strcspn(line, "\n"));
      if (std::fgets(line, sizeof line, out)) pid = std::atoi(line);
      pclose(out);
    }
    const char* old = std::getenv("DBUS_SYSTEM_BUS_ADDRESS");
    // The old value is copied, because the pointer from getenv may not survive the setenv below.
    // m_HadOld tells a variable that was empty from one that was not set.
    if (old) m_Saved = old;
    m_HadOld = old != nullptr;
    setenv("DBUS_SYSTEM_BUS_ADDRESS", address.c_str(), 1);
  }
  ~PrivateBus() {
    // The forked daemon would outlive the test, so it is ended here. The check matters: kill with
    // a pid of 0 would signal the test's own process group.
    if (pid > 0) kill(pid, SIGTERM);
    if (m_HadOld)
      setenv("DBUS_SYSTEM_BUS_ADDRESS", m_Saved.c_str(), 1);
    else
      unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
  }
  std::string address;
  int pid = 0;

 private:
  std::string m_Saved;
  bool m_HadOld = false;
};

// The order of the interfaces counts: serve() picks them by index, 0 for the manager, 1 for the
// client and 2 for the location.
constexpr char kIntrospection[] = R"(<node>
  <interface name="org.freedesktop.GeoClue2.Manager">
    <method name="GetClient"><arg type="o" direction="out"/></method>
  </interface>
  <interface name="org.freedesktop.GeoClue2.Client">
    <method name="Start"/><method name="Stop"/>
    <property name="Location" type="o" access="read"/>
    <property name="DesktopId" type="s" access="readwrite"/>
    <property name="RequestedAccuracyLevel" type="u" access="readwrite"/>
    <signal name="LocationUpdated"><arg type="o"/><arg type="o"/></signal>
  </interface>
  <interface name="org.freedesktop.GeoClue2.Location">
    <property name="Latitude" type="d" access="read"/>
    <property name="Longitude" type="d" access="read"/>
    <property name="Altitude" type="d" access="read"/>
    <property name="Accuracy" type="d" access="read"/>
  </interface>
</node>)";

constexpr char kClientPath[] = "/org/freedesktop/GeoClue2/Client/1";
constexpr char kLocationPath[] = "/org/freedesktop/GeoClue2/Location/1";

// The service: hands out one client; Start answers with a fix, a refusal or nothing.
class FakeGeoClue {
 public:
  // Silent still answers Start with success but sends no LocationUpdated after it, so the client
  // is left waiting.
  enum class Mode { Fix, Refuse, Silent };
  // The service runs on a thread with its own main context, so it can answer while the test's
  // thread is busy. The constructor blocks until serve() has finished, so ok is settled and the
  // objects are in place before a client looks for them.
  FakeGeoClue(const std::string& address, Mode mode) : m_Mode(mode) {
    std::promise<bool> ready;
    auto started = ready.get_future();
    m_Context = g_main_context_new();
    m_Loop = g_main_loop_new(m_Context, FALSE);
    m_Thread = std::thread([this, address, &ready] {
      // GDBus delivers method calls to the context that is the thread's default when an object is
      // registered, so this has to come before serve().
      g_main_context_push_thread_default(m_Context);
      ready.set_value(serve(address));
      // The loop runs even when serve() failed, so the destructor can stop the thread in the same
      // way in both cases.
      g_main_loop_run(m_Loop);
      g_main_context_pop_thread_default(m_Context);
    });
    ok = started.get();
  }
  ~FakeGeoClue() {
    // The quit is queued on the service's context instead of being called from here: a quit that
    // came before g_main_loop_run would be lost, and the join would then wait forever.
    g_main_context_invoke(
        m_Context,
        [](gpointer loop) -> gboolean {
          g_main_loop_quit(static_cast<GMainLoop*>(loop));
          return G_SOURCE_REMOVE;
        },
        m_Loop);
    // The thread uses the bus, the node info and the loop, so they are released after it has
    // ended. The bus and the info may be null if serve() gave up early.
    m_Thread.join();
    if (m_Bus) g_object_unref(m_Bus);
    if (m_Info) g_dbus_node_info_unref(m_Info);
    g_main_loop_unref(m_Loop);
    g_main_context_unref(m_Context);
  }
  bool ok = false;
  // Counted on the service's thread and read on the test's, hence atomic.
  std::atomic<int> starts{0};
  std::string desktopId;  // read after the fix arrived

 private:
  bool serve(const std::string& address) {
    // A connection of its own instead of the process-wide shared one, since service and client
    // live in the same process. The message bus flag makes GDBus greet the daemon, without which
    // the connection gets no name.
    m_Bus = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    if (!m_Bus) return false;
    m_Info = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
    static const GDBusInterfaceVTable vtable = {&FakeGeoClue::call, &FakeGeoClue::get, &FakeGeoClue::set, {}};
    // The objects are registered before the name is requested, so a client that sees the name
    // finds them there.
    for (auto [path, index] :
         {std::pair{"/org/freedesktop/GeoClue2/Manager", 0}, std::pair{kClientPath, 1}, std::pair{kLocationPath, 2}})
      if (!g_dbus_connection_register_object(m_Bus, path, m_Info->interfaces[index], &vtable, this, nullptr, nullptr))
        return false;
    GVariant* r = g_dbus_connection_call_sync(
        m_Bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
        g_variant_new("(su)", "org.freedesktop.GeoClue2", 4u), nullptr, G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
    if (r) g_variant_unref(r);
    return r != nullptr;
  }

  // Serves the methods of all three interfaces by name alone. Each call gets a reply, Stop through
  // the last branch, because a caller left without one would wait for its timeout.
  static void call(GDBusConnection* bus, const gchar*, const gchar*, const gchar*, const gchar* method, GVariant*,
                   GDBusMethodInvocation* invocation, gpointer self) {
    auto* fake = static_cast<FakeGeoClue*>(self);
    const std::string m = method;
    if (m == "GetClient") {
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", kClientPath));
    } else if (m == "Start") {
      ++fake->starts;
      if (fake->m_Mode == Mode::Refuse) {
        g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.AccessDenied",
                                                   "Geolocation disabled for this program");
        return;
      }
      g_dbus_method_invocation_return_value(invocation, nullptr);
      // The reply to Start goes out before the signal. The signal carries the old and the new
      // location path; "/" means that there was none before.
      if (fake->m_Mode == Mode::Fix)
        g_dbus_connection_emit_signal(bus, nullptr, kClientPath, "org.freedesktop.GeoClue2.Client", "LocationUpdated",
                                      g_variant_new("(oo)", "/", kLocationPath), nullptr);
    } else {
      g_dbus_method_invocation_return_value(invocation, nullptr);
    }
  }
  static GVariant* get(GDBusConnection*, const gchar*, const gchar* path, const gchar*, const gchar* property, GError**,
                       gpointer) {
    const std::string p = property;
    // The property says "no location yet" in each mode, so the path to the fix comes from the
    // signal alone.
    if (p == "Location") return g_variant_new_object_path("/");
    if (p == "DesktopId") return g_variant_new_string("");
    if (p == "RequestedAccuracyLevel") return g_variant_new_uint32(0);
    if (p == "Latitude") return g_variant_new_double(48.8566);
    if (p == "Longitude") return g_variant_new_double(2.3522);
    if (p == "Altitude") return g_variant_new_double(-G_MAXDOUBLE);  // unknown
    // GDBus turns away properties that the introspection data does not list, so what is left here
    // is Accuracy.
    return g_variant_new_double(20);
  }
  // Keeps the desktop id and accepts the accuracy level without storing it. TRUE tells GDBus that
  // the write succeeded; FALSE would need an error to be set.
  static gboolean set(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* property,
                      GVariant* value, GError**, gpointer self) {
    if (std::string(property) == "DesktopId")
      static_cast<FakeGeoClue*>(self)->desktopId = g_variant_get_string(value, nullptr);
    return TRUE;
  }

  Mode m_Mode;
  GMainContext* m_Context = nullptr;
  GMainLoop* m_Loop = nullptr;
  GDBusConnection* m_Bus = nullptr;
  GDBusNodeInfo* m_Info = nullptr;
  std::thread m_Thread;
};

class Delegate : public ov::LocationDelegate {
 public:
  void didUpdateLocation(const ov::LocationFix& f) override { fixes.push_back(f); }
  void didFailWithError(int code) override { errors.push_back(code); }
  void didUpdateHeading(double) override {}
  std::vector<ov::LocationFix> fixes;
  std::vector<int> errors;
};

// Turns the main loop until `done` or 10 s of wall time pass.
template <class Done>
bool pumpUntil(Done done) {
  // Real time, not the test's clock that advance() moves, because the answers come from another
  // thread and another process. The condition is tried once more at the end, so one met in the
  // last turn still counts.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done() && std::chrono::steady_clock::now() < until) {
    ov::RunLoop::main().waitForWork(0.05);
    ov::RunLoop::main().runOnce();
  }
  return done();
}

}  // namespace

TEST_F(SensorsTest, AGeoClueFixBecomesTheDevicePlaceOnTheMainThread) {
  PrivateBus bus;
  ASSERT_FALSE(bus.address.empty()) << "dbus-daemon could not be started";
  // The service has to be up before the provider is made: on a bus without it the machine gets the
  // provider named "none".
  FakeGeoClue service(bus.address, FakeGeoClue::Mode::Fix);
  ASSERT_TRUE(service.ok);
  std::shared_ptr<ov::SensorProvider> geoclue = ov::SensorProvider::makeForThisMachine();
  ASSERT_EQ(geoclue->name(), "geoclue");
  EXPECT_FALSE(geoclue->headingAvailable()) << "GeoClue's heading is the direction of travel";
  ov::SensorProvider::install(geoclue);
  OVSensorManager::getObject();
  OVSensors& sensors = OVSensors::getObject();
  EXPECT_TRUE(prefs().userSettings().isOn(OVPrefFlag::UseDevicePosition));
  // Listening starts before the request, so the status change cannot be missed.
  NotificationRecorder status({OVNotificationName::statusChanged});
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::startLocationServices);
  ASSERT_TRUE(pumpUntil([&] { return !status.heard.empty(); }));
  float lat = 0, lon = 0;
  prefs().getLatLong(OVLocationCurrent, lat, lon, nullptr);
  // The fix comes in degrees and is stored in radians: 48.8566 becomes about 0.8527, and 2.3522
  // about 0.0411.
  EXPECT_FLOAT_EQ(lat, static_cast<float>(48.8566 / 57.29577951308232));
  EXPECT_FLOAT_EQ(lon, static_cast<float>(2.3522 / 57.29577951308232));
  EXPECT_EQ(sensors.altitudeMeters(), 0) << "an unknown altitude";
  EXPECT_EQ(service.desktopId, "orvane");
  EXPECT_EQ(service.starts, 1);
  // The managers are reset while the service and the bus still exist; both go at the end of the
  // test.
  OVSensorManager::resetForTesting();
  OVSensors::resetForTesting();
}

TEST_F(SensorsTest, GeoClueRefusalsAndSilenceAreLocationFailures) {
  PrivateBus bus;
  ASSERT_FALSE(bus.address.empty());
  for (auto mode : {FakeGeoClue::Mode::Refuse, FakeGeoClue::Mode::Silent}) {
    FakeGeoClue service(bus.address, mode);
    ASSERT_TRUE(service.ok);
    auto geoclue = ov::GeoClueProvider::connect();
    ASSERT_TRUE(geoclue);
    Delegate delegate;
    geoclue->setDelegate(&delegate);
    geoclue->startUpdatingLocation();
    if (mode == FakeGeoClue::Mode::Refuse) {
      ASSERT_TRUE(pumpUntil([&] { return !delegate.errors.empty(); }));
      EXPECT_EQ(delegate.errors, std::vector<int>{1}) << "a refusal";
    } else {
      // Two clocks are at work. The Start call travels in real time, so it is waited for first;
      // the 30 s limit runs on the test's clock, which stands at 29.9 after the first step and at
      // 30.1 after the second.
      ASSERT_TRUE(pumpUntil([&] { return service.starts == 1; }));
      advance(29.9);
      EXPECT_TRUE(delegate.errors.empty());
      advance(0.2);
      EXPECT_EQ(delegate.errors, std::vector<int>{0}) << "no fix within 30 s";
    }
    EXPECT_TRUE(delegate.fixes.empty());
  }
}

TEST_F(SensorsTest, WithoutGeoClueOnTheBusTheMachineHasNoLocationService) {
  {
    PrivateBus bus;
    ASSERT_FALSE(bus.address.empty());
    // Even without a service there is a provider object, one that names itself "none", not a null
    // pointer.
    EXPECT_EQ(ov::SensorProvider::makeForThisMachine()->name(), "none") << "a bus without the service";
  }
  // The socket would lie in a directory just made for this, so nothing listens there and
  // connecting fails.
  setenv("DBUS_SYSTEM_BUS_ADDRESS", ("unix:path=" + ovtest::makeTempDir("nobus") + "/socket").c_str(), 1);
  EXPECT_EQ(ov::SensorProvider::makeForThisMachine()->name(), "none") << "no bus at all";
  unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
}
