#pragma once
// Helpers every test binary shares.

#include <string>
#include <vector>

namespace ovtest {

// A fresh, empty folder below the test run's own temporary root.
std::string makeTempDir(const std::string& hint = "t");

// Points the documents and settings folders at fresh empty ones and forgets
// the process-wide singletons that remember them; returns the new root.
std::string isolateUserFolders();

// A name no other case of the run has, with the case's own name in it (a
// cloud user whose databases are the case's own).
std::string uniqueUser(const std::string& hint = "u");

// The words of a text, split at white space ("star deep  pick" -> 3 words).
std::vector<std::string> words(const std::string& text);

}  // namespace ovtest
