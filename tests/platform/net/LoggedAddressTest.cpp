#include <gtest/gtest.h>

#include <string>

#include "platform/net/LoggedAddress.h"

using ov::loggedAddress;

// What a log line or a message shows of an address: never the user name or
// password written into it, however the address is formed.
TEST(LoggedAddress, TheUserInformationNeverShows) {
  struct Case {
    const char* address;
    const char* shown;
  };
  // clang-format off
  const Case cases[] = {
      {"http://user:secret@127.0.0.1:5984", "http://127.0.0.1:5984"},
      {"https://anna:s3cret@couch.example.org/base/", "https://couch.example.org/base/"},
      {"https://anna@couch.example.org", "https://couch.example.org"},
      {"https://a:p@ss@couch.example.org/x", "https://couch.example.org/x"},     // an "@" in the password
      {"http://anna:p/w@host/path", "http://host/path"},                           // not well formed
      {"anna:secret@host", "host"},                                                // no scheme
      {"https://couch.example.org/db?since=a@b", "https://couch.example.org/db?since=a@b"},  // query kept
      {"https://couch.example.org", "https://couch.example.org"},
      {"ftp://x", "ftp://x"},
      {"", ""},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(loggedAddress(c.address), c.shown);
  }
}

// A long address is cut, at a character's start, with an ellipsis; control
// characters cannot start a forged log line.
TEST(LoggedAddress, ALongOrControlFilledAddressIsCutAndMadeHarmless) {
  const std::string shown = loggedAddress(std::string(10000, 'a'));
  EXPECT_EQ(shown, std::string(ov::kLongestLoggedAddress, 'a') + "\u2026");

  std::string wide = "http://";  // 7 bytes: byte 200 is the middle of a character
  while (wide.size() < 300) wide += "\u00e9";
  const std::string cut = loggedAddress(wide);
  EXPECT_LE(cut.size(), ov::kLongestLoggedAddress + 3);
  const std::string body = cut.substr(0, cut.size() - 3);
  EXPECT_EQ((body.size() - 7) % 2, 0u) << "cut inside a character";
  EXPECT_EQ(cut.substr(cut.size() - 3), "\u2026");

  EXPECT_EQ(loggedAddress("https://host/\nERROR: forged\r"), "https://host/?ERROR: forged?");
  // A long user name and password go before the cut: nothing of them is left.
  const std::string secret(300, 's');
  EXPECT_EQ(loggedAddress("https://anna:" + secret + "@host"), "https://host");
}
