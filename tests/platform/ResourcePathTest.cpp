#include <gtest/gtest.h>

#include <string>

#include "platform/foundation/Paths.h"

// Resources are found by name anywhere in the bundle, and only there.
TEST(ResourcePath, NamesResolveInsideTheBundleOnly) {
  const std::string root = ov::Paths::resourcesDir();
  EXPECT_EQ(ov::Paths::resourcePath("moonMapDemo", "xml"), root + "/demos/moonMapDemo.xml");
  EXPECT_EQ(ov::Paths::resourcePath("demos/moonMapDemo.xml"), root + "/demos/moonMapDemo.xml");
  for (const char* name : {"/etc/passwd", "/etc/hostname", "../resources/towns.dat", "demos/../towns.dat", ""})
    EXPECT_EQ(ov::Paths::resourcePath(name), "") << name;
  EXPECT_EQ(ov::Paths::resourcePath("/" + root + "/towns", "dat"), "");
  // Callers that take files of their own say so.
  const std::string own = root + "/towns";
  EXPECT_EQ(ov::Paths::fileOrResourcePath(own, "dat"), own + ".dat");
  EXPECT_EQ(ov::Paths::fileOrResourcePath(own + ".dat", "dat"), own + ".dat");
  EXPECT_EQ(ov::Paths::fileOrResourcePath("/tmp/no/such/atlas", "png"), "");
  EXPECT_EQ(ov::Paths::fileOrResourcePath("moonMapDemo", "xml"), root + "/demos/moonMapDemo.xml");
}
