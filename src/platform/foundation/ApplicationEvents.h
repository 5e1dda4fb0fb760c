#pragma once
// The application's lifecycle events as notifications, posted on the main
// thread by the program shell: the window was hidden or minimised (the
// application goes to the background) and came back (to the foreground).

namespace ov::ApplicationEvent {
inline constexpr char didEnterBackground[] = "applicationDidEnterBackground";
inline constexpr char willEnterForeground[] = "applicationWillEnterForeground";
}  // namespace ov::ApplicationEvent
