// The feeds' XML event walk: any bytes either walk with balanced starts and
// ends and trimmed, non-empty texts, or report nothing and say why.

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/net/XmlEvents.h"

namespace {

class Checker : public ov::XmlEventHandler {
 public:
  void startElement(std::string_view name, const ov::XmlAttributes& attributes) override {
    open.emplace_back(name);
    attributes.forEach([](std::string_view, std::string_view) {});
    (void)attributes.get("id");
    ++events;
  }
  void text(std::string_view element, std::string_view text) override {
    if (open.empty() || open.back() != element) std::abort();
    if (text.empty() || ov::trimXmlSpace(text).size() != text.size()) std::abort();
    (void)ov::parseXmlNumber(text);
    ++events;
  }
  void endElement(std::string_view name) override {
    if (open.empty() || open.back() != name) std::abort();
    open.pop_back();
    ++events;
  }
  std::vector<std::string> open;
  size_t events = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Checker checker;
  const ov::XmlWalkResult result = ov::walkXml(data, size, checker);
  if (result.ok && !checker.open.empty()) std::abort();
  if (!result.ok && (result.error.empty() || checker.events != 0)) std::abort();
  return 0;
}
