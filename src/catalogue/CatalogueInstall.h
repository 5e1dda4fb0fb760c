#pragma once
// Puts the bundle's catalogue in place as the working copy.

#include <string>

namespace ov::catalogue {

// Copies the bundle's catalogue beside the working copy under a name of its
// own (an install another instance left half done is never reused), carries
// the attribute rows of `carryFrom` (empty: none) into it and moves it into
// place. Only an instance that has the copy to itself comes here to replace
// one, so no other has the old copy or its log open. False (logged, the
// working copy as it was) when any step fails.
bool installCatalogue(const std::string& bundle, const std::string& working, const std::string& carryFrom);

}  // namespace ov::catalogue
