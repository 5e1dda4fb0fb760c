#include "gfx/CGLShaderManager.h"

#include "platform/foundation/Singleton.h"

CGLShaderManager* CGLShaderManager::getObject(bool create) {
  using Instance = ov::Singleton<CGLShaderManager>;
  return create ? &Instance::get([] { return new CGLShaderManager(); }) : Instance::existing();
}

void CGLShaderManager::resetForTesting() { ov::Singleton<CGLShaderManager>::reset(); }

CGLShaderManager::CGLShaderManager() { initializeShaderDictionary(); }

bool CGLShaderManager::initializeShaderDictionary() {
  m_ShaderDictionary.clear();
  auto standard = std::make_shared<CGLShader>("", CGLAttribPosition | CGLAttribTexCoord);
  m_ShaderDictionary["defaultShader"] = standard;
  m_ShaderDictionary["constellationOutlines"] = standard;
  auto stars = std::make_shared<CGLShader>("StarSphereDot", CGLAttribPosition);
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

uint32_t CGLShaderManager::createNewShaderInstance(const std::string& key, const std::string& root,
                                                   unsigned attributes) {
  auto shader = std::make_shared<CGLShader>(root, attributes);
  if (!shader->getProgramHandle()) return 0;
  m_ShaderDictionary[key] = shader;
  return shader->getProgramHandle();
}

void CGLShaderManager::deallocShader(const std::string& key) {  // offered
  m_ShaderDictionary.erase(key);
  m_FailedKeys.erase(key);
}
