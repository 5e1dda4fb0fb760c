// What the software renderer holds before the program holds anything: a bare SDL window with
// the OpenGL ES 3 context the program asks for (the same attributes), cleared and swapped (as
// fast as Xvfb takes frames), optionally holding a texture of the Milky Way panorama's size and
// format and drawing with a number of small programs, then its resident memory.
//   cc -O2 bare_window.c -o bare_window $(pkg-config --cflags --libs sdl2) -lGLESv2
//   DISPLAY=:N ./bare_window [seconds] [panorama: 0 none, 1 RGB565 4096x2048 mipmapped] [programs]
#include <GLES3/gl3.h>
#include <SDL2/SDL.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static void printMemory(void) {
  FILE* f = fopen("/proc/self/status", "r");
  char line[256];
  if (!f) return;
  while (fgets(line, sizeof line, f))
    if (!strncmp(line, "VmHWM", 5) || !strncmp(line, "VmRSS", 5) || !strncmp(line, "RssAnon", 7) ||
        !strncmp(line, "RssFile", 7) || !strncmp(line, "Threads", 7))
      fputs(line, stdout);
  fclose(f);
}

static GLuint compile(GLenum kind, const char* source) {
  GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, NULL);
  glCompileShader(shader);
  return shader;
}

// A small program a number: each differs in a constant, so none is shared.
static GLuint smallProgram(int number) {
  char fragment[256];
  snprintf(
      fragment, sizeof fragment,
      "#version 300 es\nprecision mediump float;\nout vec4 c;\nvoid main() { c = vec4(%d.0 / 64.0, 0.2, 0.3, 1.0); }\n",
      number);
  GLuint program = glCreateProgram();
  glAttachShader(program, compile(GL_VERTEX_SHADER,
                                  "#version 300 es\nin vec2 p;\nvoid main() { gl_Position = vec4(p, 0.0, 1.0); }\n"));
  glAttachShader(program, compile(GL_FRAGMENT_SHADER, fragment));
  glBindAttribLocation(program, 0, "p");
  glLinkProgram(program);
  return program;
}

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? atoi(argv[1]) : 10;
  const int panorama = argc > 2 ? atoi(argv[2]) : 0;
  const int programs = argc > 3 ? atoi(argv[3]) : 0;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_Window* window = SDL_CreateWindow("bare", 0, 0, 1024, 768, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
  if (!window) return 1;
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) return 1;
  SDL_GL_SetSwapInterval(1);
  printf("renderer: %s\n", (const char*)glGetString(GL_RENDERER));
  if (panorama) {
    GLuint texture;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    void* pixels = calloc(4096 * 2048, 2);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 4096, 2048, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, pixels);
    free(pixels);
    glGenerateMipmap(GL_TEXTURE_2D);
  }
  GLuint buffer;
  const float quad[] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
  glGenBuffers(1, &buffer);
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, 0);
  glEnableVertexAttribArray(0);
  GLuint* linked = calloc(programs > 0 ? programs : 1, sizeof(GLuint));
  for (int i = 0; i < programs; ++i) linked[i] = smallProgram(i);
  const Uint32 end = SDL_GetTicks() + (Uint32)seconds * 1000;
  int frames = 0;
  while (SDL_GetTicks() < end) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
    glClearColor(0, 0, 0.1f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    for (int i = 0; i < programs; ++i) {
      glUseProgram(linked[i]);
      glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
    SDL_GL_SwapWindow(window);
    ++frames;
  }
  printf("frames: %d\n", frames);
  printMemory();
  free(linked);
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
