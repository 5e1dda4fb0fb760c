#include "GLFixture.h"
#include "gfx/CGLShaderManager.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>

using ShaderRegistry = GLTest;

TEST_F(ShaderRegistry, StartUpKeysAndTheirAliases) {
  EXPECT_EQ(CGLShaderManager::getObject(false), nullptr);
  CGLShaderManager* registry = CGLShaderManager::getObject(true);
  ASSERT_NE(registry, nullptr);
  EXPECT_EQ(CGLShaderManager::getObject(false), registry);

  const uint32_t standard = registry->getShaderHandle("defaultShader", false);
  EXPECT_NE(standard, 0u);
  EXPECT_TRUE(glIsProgram(standard));
  EXPECT_EQ(registry->getShaderHandle("constellationOutlines", false), standard);
  EXPECT_EQ(registry->getDefaultShaderHandle(), standard);
  const uint32_t stars = registry->getShaderHandle("StarSphereDot", false);
  EXPECT_NE(stars, 0u);
  EXPECT_NE(stars, standard);
  EXPECT_EQ(registry->getShaderHandle("DeepStarSphereDot", false), stars);

  // The deep-star renderer registers a program of its own under the alias.
  EXPECT_NE(registry->createNewShaderInstance("DeepStarSphereDot", "StarSphereDot", 0), 0u);
  EXPECT_NE(registry->getShaderHandle("DeepStarSphereDot", false), stars);
  EXPECT_EQ(registry->getShaderHandle("StarSphereDot", false), stars);

  EXPECT_EQ(registry->getShaderHandle(nullptr, true), 0xFFFFFFFFu);
}

TEST_F(ShaderRegistry, UnknownKeysAreBuiltOnRequestWithPositionNormalAndTextureCoordinates) {
  CGLShaderManager* registry = CGLShaderManager::getObject(true);
  EXPECT_EQ(registry->getShaderHandle("lensFlare", false), 0u);
  EXPECT_FALSE(registry->hasKey("lensFlare"));
  // The mask given is not used: a program built on request binds mask 7.
  const uint32_t flare = registry->getShaderHandle("lensFlare", true, 1);
  ASSERT_NE(flare, 0u);
  EXPECT_EQ(registry->getShaderHandle("lensFlare", true), flare);
  EXPECT_EQ(glGetAttribLocation(flare, "Position"), 0);
  EXPECT_EQ(glGetAttribLocation(flare, "TextureCoord"), 3);

  const uint32_t standard = registry->getShaderHandle("defaultShader", false);
  EXPECT_EQ(glGetAttribLocation(standard, "Position"), 0);
  EXPECT_EQ(glGetAttribLocation(standard, "TextureCoord"), 3);
  // Bits 4 and 8 bind the same name: the later binding holds.
  CGLShader alt("defaultShader", CGLAttribTexCoord | CGLAttribTexCoordAlt);
  ASSERT_NE(alt.getProgramHandle(), 0u);
  EXPECT_EQ(glGetAttribLocation(alt.getProgramHandle(), "TextureCoord"), 4);
}

TEST_F(ShaderRegistry, BrokenSourcesAreReportedAndNotHandedOut) {
  CGLShader shader("defaultShader", 5);
  const std::string goodVertex = "attribute vec4 Position; void main() { gl_Position = Position; }";
  const std::string goodFragment = "precision mediump float; void main() { gl_FragColor = vec4(1.0); }";
  EXPECT_NE(shader.buildProgram("probe", goodVertex, goodFragment), 0u);

  EXPECT_EQ(shader.buildProgram("brokenVertex", "void main() { gl_Position = nothing; }", goodFragment), 0u);
  EXPECT_TRUE(logged("brokenVertex.vert does not compile"));
  EXPECT_EQ(shader.buildProgram("brokenFragment", goodVertex, "void main() { gl_FragColor = 1; }"), 0u);
  EXPECT_TRUE(logged("brokenFragment.frag does not compile"));
  // Compiles, but the varying the fragment shader reads is never written.
  EXPECT_EQ(shader.buildProgram("unlinked", goodVertex,
                                "precision mediump float; varying vec4 v; void main() { gl_FragColor = v; }"),
            0u);
  EXPECT_TRUE(logged("unlinked does not link"));
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ShaderRegistry, ReleasingAKeyKeepsTheProgramsOfOtherHolders) {
  CGLShaderManager* registry = CGLShaderManager::getObject(true);
  const uint32_t standard = registry->getShaderHandle("defaultShader", false);
  auto holder = registry->getShader("defaultShader", false);

  registry->deallocShader("defaultShader");
  EXPECT_FALSE(registry->hasKey("defaultShader"));
  // The alias and the holder still draw with the program.
  EXPECT_EQ(registry->getShaderHandle("constellationOutlines", false), standard);
  EXPECT_TRUE(glIsProgram(standard));
  registry->deallocShader("constellationOutlines");
  EXPECT_TRUE(glIsProgram(standard));
  EXPECT_EQ(holder->getProgramHandle(), standard);

  // The next request builds the key afresh.
  const uint32_t rebuilt = registry->getShaderHandle("defaultShader", true);
  EXPECT_NE(rebuilt, 0u);
  EXPECT_NE(rebuilt, standard);
  // An unknown key releases nothing.
  registry->deallocShader("noSuchKey");
  EXPECT_EQ(registry->getShaderHandle("defaultShader", false), rebuilt);

  holder.reset();  // the last user: now the program goes
  EXPECT_FALSE(glIsProgram(standard));
}

// A program that does not build is reported once; the requests that follow
// (a draw asks every frame) get nothing without building it again.
TEST_F(ShaderRegistry, AProgramThatDoesNotBuildIsReportedOnce) {
  CGLShaderManager* registry = CGLShaderManager::getObject(true);
  const std::string dir = ovtest::makeTempDir("shaders");
  std::ofstream(dir + "/broken.vert") << "void main() { gl_Position = nothing; }";
  std::ofstream(dir + "/broken.frag") << "precision mediump float; void main() { gl_FragColor = vec4(1.0); }";
  const char* old = std::getenv("ORVANE_RESOURCES");
  const std::string kept = old ? old : "";
  setenv("ORVANE_RESOURCES", dir.c_str(), 1);
  for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(registry->getShaderHandle("broken", true), 0u);
  EXPECT_EQ(
      std::count_if(logLines().begin(), logLines().end(),
                    [](const std::string& line) { return line.find("broken.vert does not compile") != line.npos; }),
      1);
  // Released, the key is built afresh on the next request.
  registry->deallocShader("broken");
  EXPECT_EQ(registry->getShaderHandle("broken", true), 0u);
  EXPECT_TRUE(logLines().size() >= 2);
  if (old)
    setenv("ORVANE_RESOURCES", kept.c_str(), 1);
  else
    unsetenv("ORVANE_RESOURCES");
}
