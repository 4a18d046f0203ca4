// Calling an export through a raw argument block, to check how many bytes it removes: a
// stdcall function that removes the wrong number corrupts the host's stack.
#pragma once

#include <cstddef>
#include <cstdint>

namespace refhost {

struct StackCall {
  uint32_t eax;          // the result register
  int32_t stackDelta;    // stack pointer after the call minus what stdcall with `bytes` leaves
};

// Copies `bytes` of `args` onto the stack as the argument block and calls `fn`.
StackCall CallWithArgumentBlock(const void* fn, const void* args, size_t bytes);

}  // namespace refhost
