// Catching a structured exception raised by an export, as a host does with __try/__except.
// mingw has no __try: an SEH registration frame of our own unwinds to itself and resumes.
#pragma once

#include <cstdint>
#include <utility>

#include "host/structured_catch_win32.h"

namespace refhost {

using kovrim::CatchStructured;

template <class Body>
uint32_t Refused(Body&& body) {
  return CatchStructured([](void* c) { (*static_cast<Body*>(c))(); }, &body);
}

}  // namespace refhost
