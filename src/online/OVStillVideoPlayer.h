#pragma once
// This program has no video decoder: a still picture beside each video's
// name stands in for it ("<name>.jpg" or "<name>.png" next to "<name>.mp4"),
// and the player keeps play, pause, seek, rate and error as state.

#include <string>

#include "platform/kit/Bitmap.h"

// The stand-in for a video player: the still beside the video's name, and
// the player's state. Time runs on the installed clock while it plays.
class OVStillVideoPlayer {
 public:
  // `videoURL`: a "file://" URL or a path; its still is looked for beside it.
  explicit OVStillVideoPlayer(std::string videoURL);

  const std::string& url() const { return m_URL; }
  // No still to show: the video cannot play (play leaves the rate at 0).
  bool hasError() const { return m_Still == nullptr; }
  const ov::kit::Bitmap::Ptr& still() const { return m_Still; }
  // 0 paused, 1 playing.
  float rate() const { return m_Rate; }
  void play();
  void pause();
  void seekTo(double seconds);
  double currentTime() const;
  int timesStarted() const { return m_Starts; }

  // The still's path for a video (empty when there is none).
  static std::string stillPath(const std::string& videoURL);

 private:
  std::string m_URL;
  ov::kit::Bitmap::Ptr m_Still;
  float m_Rate = 0;
  double m_Time = 0, m_PlayedFrom = 0;
  int m_Starts = 0;
};
