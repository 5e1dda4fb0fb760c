#pragma once
// Where tests, fuzz replays and benchmarks find the source tree's resources,
// their data and the built programs. The folders live in one generated source
// (cmake/TestPaths.cmake), so no compile command carries a folder name and a
// second checkout in another folder builds from the same compiler cache.
// Every test source sees this header first (a forced include).

namespace ovtest {
const char* resourcesDir();   // the source tree's resources/
const char* testDataDir();    // tests/data/
const char* orvaneBinary();   // the built program
const char* cloudDriver();    // the built two-instance cloud driver
const char* fullGazetteer();  // the whole lunar gazetteer the data tool writes
}  // namespace ovtest

#define OV_RESOURCES_DIR (::ovtest::resourcesDir())
#define OV_TEST_DATA_DIR (::ovtest::testDataDir())
#define OV_ORVANE_BINARY (::ovtest::orvaneBinary())
#define OV_CLOUD_DRIVER (::ovtest::cloudDriver())
#define OV_FULL_GAZETTEER (::ovtest::fullGazetteer())
