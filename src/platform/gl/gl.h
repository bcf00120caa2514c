#pragma once
// The one place the backend includes OpenGL from (GLEW first, as it must come before any other GL header).
#include <GL/glew.h>
