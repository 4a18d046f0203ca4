// Canaries: bytes that a call must not touch, filled with a pattern before the call and
// compared afterwards.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace refhost {

constexpr uint8_t kCanaryByte = 0xA5;

// A copy of a range of bytes, to check later that a call left them as they were.
class Snapshot {
 public:
  Snapshot(const void* at, size_t size)
      : at_(static_cast<const uint8_t*>(at)), copy_(at_, at_ + size) {}
  template <class T>
  explicit Snapshot(const T& object) : Snapshot(&object, sizeof object) {}
  bool Intact() const { return std::memcmp(at_, copy_.data(), copy_.size()) == 0; }

 private:
  const uint8_t* at_;
  std::vector<uint8_t> copy_;
};

template <class T>
void FillCanary(T& object) {
  std::memset(&object, kCanaryByte, sizeof object);
}

}  // namespace refhost
