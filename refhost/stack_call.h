// Calling an export through a raw argument block, to check how many bytes it removes: a
// stdcall function that removes the wrong number corrupts the host's stack.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace refhost {

struct StackCall {
  uint32_t eax;          // the result register
  int32_t stackDelta;    // stack pointer after the call minus what stdcall with `bytes` leaves
};

// Copies `bytes` of `args` onto the stack as the argument block and calls `fn`.
StackCall CallWithArgumentBlock(const void* fn, const void* args, size_t bytes);

}  // namespace refhost

namespace refhost {

// A raw argument block filled at byte offsets, the rest 0xCC (the host's unread slots).
template <size_t Bytes>
class ArgumentBlock {
 public:
  ArgumentBlock() { std::memset(bytes_, 0xCC, Bytes); }
  void Put(size_t offset, const void* data, size_t n) { std::memcpy(bytes_ + offset, data, n); }
  void Word(size_t offset, uint32_t word) { Put(offset, &word, 4); }
  void Pointer(size_t offset, const void* p) {
    Word(offset, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)));
  }
  void Extended(size_t offset, long double value) { Put(offset, &value, 10); }
  StackCall Call(const void* fn) const { return CallWithArgumentBlock(fn, bytes_, Bytes); }

 private:
  alignas(4) uint8_t bytes_[Bytes];
};

}  // namespace refhost
