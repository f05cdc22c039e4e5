#pragma once
// OpenAL's headers, kept out of our warning flags.
#pragma GCC system_header
#include <AL/al.h>
#include <AL/alc.h>
