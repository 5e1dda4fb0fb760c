/*
 * Serves linked programs by key from two maps: a strong one from key to program and a weak one
 * from source text to program. A request tries the first; on a miss with create on, programOf
 * reads the sources, tries the second and links a new program only when no live one matches. The
 * dictionary and outside holders own the programs, so the weak map keeps none alive. A key that
 * failed stays refused until deallocShader clears it.
 */
#include "gfx/CGLShaderManager.h"

#include <string_view>

#include "platform/foundation/Singleton.h"

namespace {

// A source without its comments, the spaces around each line and its blank
// lines: what the compiler sees, give or take the line numbers of messages.
std::string essence(const std::string& source) {
  std::string out;
  size_t at = 0;
  while (at < source.size()) {
    size_t end = source.find('\n', at);
    if (end == std::string::npos) end = source.size();
    std::string_view line(source.data() + at, end - at);
    // Only line comments are cut. Block comments stay, so two sources that differ in one count as
    // different.
    if (const size_t comment = line.find("//"); comment != line.npos) line = line.substr(0, comment);
    const size_t first = line.find_first_not_of(" \t\r");
    if (first != line.npos) {
      const size_t last = line.find_last_not_of(" \t\r");
      out.append(line.substr(first, last - first + 1));
      // The newline goes back after each kept line, so a preprocessor line stays apart from the
      // code that follows it.
      out.push_back('\n');
    }
    at = end + 1;
  }
  return out;
}

// The attribute bits that bind a name the vertex source holds: binding a
// name the program lacks changes nothing.
unsigned bindingsThatMatter(const std::string& vertex, unsigned attributes) {
  static constexpr struct {
    unsigned bit;
    const char* name;
  } kNames[] = {{CGLAttribPosition, "Position"},
                {CGLAttribNormal, "Normal"},
                {CGLAttribTexCoord, "TextureCoord"},
                {CGLAttribTexCoordAlt, "TextureCoord"},
                {CGLAttribColor, "Color"}};
  // A plain substring test: "Position" is also found inside "LightPosition". An extra bit can only
  // split two keys, not merge programs that need different bindings.
  unsigned kept = 0;
  for (const auto& n : kNames)
    if ((attributes & n.bit) && vertex.find(n.name) != std::string::npos) kept |= n.bit;
  return kept;
}

}  // namespace

CGLShaderManager* CGLShaderManager::getObject(bool create) {
  using Instance = ov::Singleton<CGLShaderManager>;
  return create ? &Instance::get([] { return new CGLShaderManager(); }) : Instance::existing();
}

void CGLShaderManager::resetForTesting() { ov::Singleton<CGLShaderManager>::reset(); }

CGLShaderManager::CGLShaderManager() { initializeShaderDictionary(); }

bool CGLShaderManager::initializeShaderDictionary() {
  // Both maps go together. With m_BySource left filled, a program still held outside would be
  // found and reused instead of built again.
  m_ShaderDictionary.clear();
  m_BySource.clear();
  auto standard = programOf("", CGLAttribPosition | CGLAttribTexCoord);
  m_ShaderDictionary["defaultShader"] = standard;
  m_ShaderDictionary["constellationOutlines"] = standard;
  auto stars = programOf("StarSphereDot", CGLAttribPosition);
  m_ShaderDictionary["StarSphereDot"] = stars;
  m_ShaderDictionary["DeepStarSphereDot"] = stars;
  return true;
}

uint32_t CGLShaderManager::getShaderHandle(const std::string& key, bool create) {
  return getShaderHandle(key, create, 7);
}

uint32_t CGLShaderManager::getShaderHandle(const std::string& key, bool create, unsigned attributes) {
  auto shader = getShader(key, create);
  return shader ? shader->getProgramHandle() : 0;
}

std::shared_ptr<CGLShader> CGLShaderManager::getShader(const std::string& key, bool create) {
  auto it = m_ShaderDictionary.find(key);
  if (it != m_ShaderDictionary.end()) return it->second;
  if (!create || m_FailedKeys.count(key)) return nullptr;
  // A program made on request binds position, normal and texture coordinates.
  if (!createNewShaderInstance(key, key, 7)) {
    m_FailedKeys.insert(key);
    return nullptr;
  }
  return m_ShaderDictionary[key];
}

uint32_t CGLShaderManager::getDefaultShaderHandle() { return getShaderHandle("defaultShader", true); }  // offered

std::shared_ptr<CGLShader> CGLShaderManager::programOf(const std::string& root, unsigned attributes) {
  const auto [vertex, fragment] = CGLShader::readSources(root);
  // The zero bytes mark where one text ends and the next begins, so a line moved from the vertex
  // to the fragment source gives another key.
  std::string key = essence(vertex);
  key += '\0';
  key += essence(fragment);
  key += '\0';
  key += std::to_string(bindingsThatMatter(vertex, attributes));
  if (auto it = m_BySource.find(key); it != m_BySource.end()) {
    // lock takes a strong reference, so the program cannot vanish between the test and the return.
    // An expired entry is dropped and replaced by the build below.
    if (auto live = it->second.lock()) return live;
    m_BySource.erase(it);
  }
  auto shader = std::make_shared<CGLShader>(CGLShader::nameOf(root), vertex, fragment, attributes);
  // Handle 0 means the build failed; returning here keeps the failure out of m_BySource.
  if (!shader->getProgramHandle()) return nullptr;
  m_BySource[key] = shader;
  return shader;
}

uint32_t CGLShaderManager::createNewShaderInstance(const std::string& key, const std::string& root,
                                                   unsigned attributes) {
  auto shader = programOf(root, attributes);
  if (!shader) return 0;
  m_ShaderDictionary[key] = shader;
  return shader->getProgramHandle();
}

void CGLShaderManager::deallocShader(const std::string& key) {  // offered
  if (auto it = m_ShaderDictionary.find(key); it != m_ShaderDictionary.end()) {
    // A program released is not handed out again for the same sources.
    std::erase_if(m_BySource, [&](const auto& entry) { return entry.second.lock() == it->second; });
    // Erased last, because the comparison above still reads the pointer through this entry.
    m_ShaderDictionary.erase(it);
  }
  m_FailedKeys.erase(key);
}
