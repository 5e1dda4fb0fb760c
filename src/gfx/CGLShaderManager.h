#pragma once
// The registry of GL programs by key. Several keys may share one program
// (aliases); a later registration under a key replaces the earlier one.
// Keys whose sources are the same (comments and layout aside) and that bind
// the same attributes get one program: the renderer keeps each linked
// program's code and data, about a megabyte on a software renderer. Users of
// a shared program set the uniforms they draw with at each draw.
// Main thread only, with the GL context current.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "gfx/CGLShader.h"

class CGLShaderManager {
 public:
  // With create on, builds the one instance (and its start-up programs) on
  // the first call; with it off, nullptr until then.
  static CGLShaderManager* getObject(bool create);
  // Tests: drop the instance and its programs (the GL context must be current).
  static void resetForTesting();

  bool initializeShaderDictionary();

  // The program of a key. An unknown key with create on is built from the
  // bundle sources named by the key with attribute mask 7; with create off it
  // gives 0. A program that fails to build gives 0 and is not registered.
  uint32_t getShaderHandle(const std::string& key, bool create);
  uint32_t getShaderHandle(const std::string& key, bool create, unsigned attributes);
  // No key: all bits set.
  uint32_t getShaderHandle(std::nullptr_t, bool create, unsigned attributes = 7) { return 0xFFFFFFFFu; }
  uint32_t getDefaultShaderHandle();
  // The shared program object of a key (empty when none); a holder keeps the
  // program alive across deallocShader.
  std::shared_ptr<CGLShader> getShader(const std::string& key, bool create);

  // Builds a program from the root (or takes the live one of the same
  // sources and attributes) and registers it under the key; 0 (and nothing
  // registered) when it fails.
  uint32_t createNewShaderInstance(const std::string& key, const std::string& root, unsigned attributes);
  // Releases the key: the entry goes, so the next request with create on
  // builds afresh (a new program, not the one released); the program itself
  // is deleted once no other key or holder uses it.
  void deallocShader(const std::string& key);

  bool hasKey(const std::string& key) const { return m_ShaderDictionary.count(key) != 0; }
  void test(void*) {}
  void handleNotifications(void*) {}

 private:
  CGLShaderManager();
  // The program of the root's sources with these attributes: the live one
  // made from the same sources, or a new one (empty when it fails to build).
  std::shared_ptr<CGLShader> programOf(const std::string& root, unsigned attributes);
  std::map<std::string, std::shared_ptr<CGLShader>> m_ShaderDictionary;
  // Live programs by their sources and bindings (see programOf).
  std::map<std::string, std::weak_ptr<CGLShader>> m_BySource;
  // Keys whose program did not build: reported once and not built again on
  // every request (a draw asks each frame).
  std::set<std::string> m_FailedKeys;
};
