#pragma once
// The one place the renderer includes OpenGL from: GLES 3.0 (WebGL2) in the browser, else desktop GL through
// GLEW (which must come before any other GL header). The renderer keeps to what both have.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <GL/glew.h>
#endif
