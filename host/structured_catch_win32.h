// Catching a structured exception raised by code that is not ours (the host's functions), as
// __try/__except would; mingw has no __try. Used by the module around the host's conversions
// and by the reference host around the exports.
#pragma once

#include <cstdint>

namespace kovrim {

// Runs fn(context); the exception code when a structured exception left it, else 0.
uint32_t CatchStructured(void (*fn)(void*), void* context);

}  // namespace kovrim
