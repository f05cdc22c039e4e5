#pragma once
// GL entry points through libepoxy (desktop GL and GLES from one set of names), kept out of
// our warning flags.
#pragma GCC system_header
#include <epoxy/gl.h>
