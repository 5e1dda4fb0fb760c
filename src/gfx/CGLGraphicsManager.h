/*
 * Gives access to one shared instance, which points at the CGLOpenGLManager singleton without
 * owning it.
 */
#pragma once

#include "gfx/CGLOpenGLManager.h"

// Process-wide holder of the context holder.
class CGLGraphicsManager {
 public:
  static CGLGraphicsManager& getObject();
  CGLOpenGLManager* getOpenGLManager() const { return m_OpenGLManager; }

 private:
  CGLGraphicsManager() : m_OpenGLManager(&CGLOpenGLManager::getObject()) {}
  CGLOpenGLManager* m_OpenGLManager;
};
