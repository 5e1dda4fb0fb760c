/*
 * Plays a video in name only: one still picture and a position that follows the clock. The
 * constructor looks for the still once, and without it play does nothing. The position is a base
 * time plus the clock time since the last start or seek.
 */
#include "online/OVStillVideoPlayer.h"

#include <algorithm>
#include <filesystem>
#include <string_view>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"

namespace {

std::string pathOfURL(const std::string& url) {
  constexpr std::string_view scheme = "file://";
  return url.starts_with(scheme) ? url.substr(scheme.size()) : url;
}

}  // namespace

OVStillVideoPlayer::OVStillVideoPlayer(std::string videoURL) : m_URL(std::move(videoURL)) {
  const std::string still = stillPath(m_URL);
  if (!still.empty()) {
    if (auto image = ov::Image::load(still)) m_Still = ov::kit::Bitmap::fromImage(*image);
  }
  if (!m_Still) OV_LOG_WARN("video %s has no still to show", m_URL.c_str());
}

std::string OVStillVideoPlayer::stillPath(const std::string& videoURL) {
  if (videoURL.empty()) return {};
  std::filesystem::path base(pathOfURL(videoURL));
  for (const char* ext : {".jpg", ".png"}) {
    std::filesystem::path still = base;
    still.replace_extension(ext);
    std::error_code ec;
    if (std::filesystem::is_regular_file(still, ec)) return still.string();
  }
  return {};
}

void OVStillVideoPlayer::play() {
  // A second play while playing must not reset m_PlayedFrom, or the time run so far would be lost.
  if (hasError() || m_Rate != 0) return;
  m_Rate = 1;
  m_PlayedFrom = ov::Clock::current().monotonic();
  ++m_Starts;
}

void OVStillVideoPlayer::pause() {
  // Read before the rate drops to 0: from base 5, three seconds of play give 8, but at rate 0
  // currentTime would answer 5.
  m_Time = currentTime();
  m_Rate = 0;
}

void OVStillVideoPlayer::seekTo(double seconds) {
  m_Time = std::max(seconds, 0.0);
  m_PlayedFrom = ov::Clock::current().monotonic();
}

double OVStillVideoPlayer::currentTime() const {
  return m_Rate == 0 ? m_Time : m_Time + (ov::Clock::current().monotonic() - m_PlayedFrom) * m_Rate;
}
