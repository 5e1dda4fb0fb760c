#pragma once
// One GL program built from a pair of bundle sources "<root>.vert" and
// "<root>.frag", with a chosen set of vertex attributes bound to fixed
// locations before linking. The program is deleted with the object.

#include <cstdint>
#include <string>
#include <utility>

// Attribute mask bits and the locations they bind.
enum CGLShaderAttribute : unsigned {
  CGLAttribPosition = 1,     // "Position" at 0
  CGLAttribNormal = 2,       // "Normal" at 1
  CGLAttribTexCoord = 4,     // "TextureCoord" at 3
  CGLAttribTexCoordAlt = 8,  // "TextureCoord" at 4 (wins over bit 4)
  CGLAttribColor = 16,       // "Color" at 2
};

class CGLShader {
 public:
  // An empty root means "defaultShader". A missing source file is a missing
  // built-in resource and stops the program; a source that does not compile
  // or link leaves the program handle 0, with the GL's log written out.
  CGLShader(const std::string& root, unsigned attributes);
  // A program from sources already read; `name` names it in messages.
  CGLShader(const std::string& name, const std::string& vertexSource, const std::string& fragmentSource,
            unsigned attributes);
  ~CGLShader();
  CGLShader(const CGLShader&) = delete;
  CGLShader& operator=(const CGLShader&) = delete;

  bool initialize(const std::string& root, unsigned attributes);
  // The name a root's sources go by: the root, or "defaultShader" for none.
  static std::string nameOf(const std::string& root);
  // The vertex and fragment sources of a root (empty: "defaultShader"), read
  // from the bundle; a missing one stops the program as the constructor does.
  static std::pair<std::string, std::string> readSources(const std::string& root);
  // A compiled shader object, or 0 (logged) when compiling fails.
  static uint32_t buildShader(const std::string& root, const std::string& source, uint32_t type);
  // The linked program, or 0 (logged) when a shader or the link fails.
  uint32_t buildProgram(const std::string& root, const std::string& vertexSource, const std::string& fragmentSource);
  static bool validateProgram(uint32_t program);

  uint32_t getProgramHandle() const { return m_ProgramHandle; }
  unsigned getAttributes() const { return m_Attributes; }
  // Deletes the GL program now.
  void deallocShader();

 private:
  uint32_t m_ProgramHandle = 0;
  unsigned m_Attributes = 0;
};
