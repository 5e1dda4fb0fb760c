// The real program, headless, for tests of instances that run at the same
// time over one user folder. Given a command URL it takes it as the program
// takes its first argument (an aim at an object class turns that class's
// flags on). Once the program has launched (and taken the URL) it prints
// the flags the tests follow and creates READY; it quits through "quitApp"
// once GO exists, as a user quitting would (the settings are saved then).
//
//   settings_driver READY GO [COMMAND-URL]
//
// Exit status: the program's, or 3 when GO never came.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/OVShell.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "platform/foundation/RunLoop.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: settings_driver READY GO [COMMAND-URL]\n");
    return 2;
  }
  const std::string ready = argv[1], go = argv[2];
  OVShellOptions options;
  options.headless = true;
  options.frames = 200000;  // an upper bound: the driver quits once told to
  options.width = 64;
  options.height = 48;
  if (argc > 3) options.commandURL = argv[3];
  OVShell shell(options);

  bool told = false, quitting = false;
  ov::TimerHandle poll;
  ov::ObserverToken observer;
  observer.observe({OVNotificationName::doneLaunching}, [&](const ov::Notification&) {
    // The command URL is posted from the main queue right after the launch:
    // a tick later it has been taken.
    poll = ov::RunLoop::main().scheduleTimer(0.1, true, [&](ov::Timer& timer) {
      if (!told) {
        OVPrefs& prefs = OVPrefs::getObject();
        std::printf("flags StarNames=%d MeteorShowers=%d\n", prefs.userSettings().isOn(OVPrefFlag::StarNames) ? 1 : 0,
                    prefs.userSettings().isOn(OVPrefFlag::MeteorShowers) ? 1 : 0);
        std::fflush(stdout);
        std::ofstream(ready) << "ready\n";
        told = true;
      }
      if (!std::filesystem::exists(go)) return;
      quitting = true;
      timer.invalidate();
      ov::NotificationCenter::defaultCenter().post(OVNotificationName::quitApp);
    });
  });
  const int status = shell.run();
  return quitting ? status : 3;
}
