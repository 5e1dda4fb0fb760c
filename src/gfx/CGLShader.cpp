/*
 * Turns vertex and fragment sources into a linked GL program. The root constructor goes through
 * initialize(), which reads the files, while the other constructor takes the text directly; both
 * end in buildProgram(), which compiles through buildShader(). The attribute mask must be stored
 * before buildProgram() runs, because it decides the locations bound ahead of the link. A failure
 * shows as handle 0, and the shader objects are released on each path.
 */
#include "gfx/CGLShader.h"

#include <GLES3/gl3.h>

#include <vector>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"

namespace {

std::string readSource(const std::string& root, const char* type) {
  const std::string path = ov::Paths::resourcePath(root, type);
  if (path.empty()) ov::builtInResourceFailed(root + "." + type, "the shader source is missing");
  auto bytes = ov::AtomicFile::read(path);
  if (!bytes) ov::builtInResourceFailed(path, "the shader source cannot be read");
  return std::string(bytes->begin(), bytes->end());
}

}  // namespace

CGLShader::CGLShader(const std::string& root, unsigned attributes) { initialize(root, attributes); }

CGLShader::CGLShader(const std::string& name, const std::string& vertexSource, const std::string& fragmentSource,
                     unsigned attributes)
    : m_Attributes(attributes) {
  m_ProgramHandle = buildProgram(name, vertexSource, fragmentSource);
}

CGLShader::~CGLShader() { deallocShader(); }

std::string CGLShader::nameOf(const std::string& root) { return root.empty() ? "defaultShader" : root; }

std::pair<std::string, std::string> CGLShader::readSources(const std::string& root) {
  const std::string name = nameOf(root);
  return {readSource(name, "vert"), readSource(name, "frag")};
}

bool CGLShader::initialize(const std::string& root, unsigned attributes) {
  m_Attributes = attributes;
  const auto [vertex, fragment] = readSources(root);
  // The old program goes only after the new sources have been read. If the build then fails, the
  // object holds no program rather than the previous one.
  deallocShader();
  m_ProgramHandle = buildProgram(nameOf(root), vertex, fragment);
  return m_ProgramHandle != 0;
}

// Needs no object, so CGLScreenFilter uses it as well. The caller owns the returned shader and
// deletes it.
uint32_t CGLShader::buildShader(const std::string& root, const std::string& source, uint32_t type) {
  GLuint shader = glCreateShader(type);
  if (!shader) return 0;
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint status = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
  if (!status) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // At least one byte is allocated, so an empty log still gives the message a terminated string.
    std::vector<char> log(static_cast<size_t>(std::max(length, 1)), '\0');
    glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
    OV_LOG_ERROR("shader %s.%s does not compile: %s", root.c_str(), type == GL_VERTEX_SHADER ? "vert" : "frag",
                 log.data());
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

uint32_t CGLShader::buildProgram(const std::string& root, const std::string& vertexSource,
                                 const std::string& fragmentSource) {
  GLuint vertex = buildShader(root, vertexSource, GL_VERTEX_SHADER);
  // Compiled even when the vertex shader has failed, so errors in both sources are logged in one
  // run.
  GLuint fragment = buildShader(root, fragmentSource, GL_FRAGMENT_SHADER);
  if (!vertex || !fragment) {
    if (vertex) glDeleteShader(vertex);
    if (fragment) glDeleteShader(fragment);
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  // Mask bits are not locations: a mask of 5 (1 + 4) binds "Position" at 0 and "TextureCoord" at
  // 3. The vertex data must be supplied at these numbers.
  if (m_Attributes & CGLAttribPosition) glBindAttribLocation(program, 0, "Position");
  if (m_Attributes & CGLAttribTexCoord) glBindAttribLocation(program, 3, "TextureCoord");
  // Has to follow the binding at 3: GL keeps the last location given for a name, so a mask with
  // both bits (4 + 8) ends with "TextureCoord" at 4.
  if (m_Attributes & CGLAttribTexCoordAlt) glBindAttribLocation(program, 4, "TextureCoord");
  if (m_Attributes & CGLAttribNormal) glBindAttribLocation(program, 1, "Normal");
  if (m_Attributes & CGLAttribColor) glBindAttribLocation(program, 2, "Color");
  glLinkProgram(program);
  GLint status = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &status);
  // The linked program no longer needs the shaders, and releasing them before the status is
  // checked covers success and failure alike.
  glDetachShader(program, vertex);
  glDetachShader(program, fragment);
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  if (!status) {
    char log[1024] = {0};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    OV_LOG_ERROR("shader program %s does not link: %s", root.c_str(), log);
    glDeleteProgram(program);
    return 0;
  }
  // Validation judges the program against the GL state of the moment, which may differ from the
  // state at drawing time, so a negative answer is only logged and the program is still returned.
  if (!validateProgram(program)) OV_LOG_DEBUG("shader program %s does not validate in the current state", root.c_str());
  return program;
}

bool CGLShader::validateProgram(uint32_t program) {
  glValidateProgram(program);
  GLint status = 0;
  glGetProgramiv(program, GL_VALIDATE_STATUS, &status);
  return status == GL_TRUE;
}

// Resetting the handle lets the destructor or initialize() call this again without deleting twice.
void CGLShader::deallocShader() {
  if (m_ProgramHandle) glDeleteProgram(m_ProgramHandle);
  m_ProgramHandle = 0;
}
