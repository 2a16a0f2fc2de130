#pragma once

// The OpenGL 4.5 core entry points the GPU stand-in calls; only its own sources include this.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
