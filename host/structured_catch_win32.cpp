// An SEH frame on the stack: the handler records the code, unwinds every frame above its own
// (RtlUnwind runs their handlers) and jumps back to the registration point.
#include "host/structured_catch_win32.h"

#include <windows.h>

namespace kovrim {

namespace {

struct Frame {
  Frame* previous;  // the SEH registration record: link, then handler
  void* handler;
  void* resume[5];  // __builtin_setjmp buffer
  uint32_t code;
};

extern "C" EXCEPTION_DISPOSITION __cdecl FrameHandler(EXCEPTION_RECORD* record, void* frame,
                                                      CONTEXT*, void*) {
  if (record->ExceptionFlags & (EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND))
    return ExceptionContinueSearch;
  Frame* self = static_cast<Frame*>(frame);
  self->code = record->ExceptionCode;
  RtlUnwind(frame, nullptr, record, nullptr);
  __builtin_longjmp(self->resume, 1);
}

}  // namespace

__attribute__((noinline)) uint32_t CatchStructured(void (*fn)(void*), void* context) {
  volatile Frame frame{};
  frame.handler = reinterpret_cast<void*>(&FrameHandler);
  Frame* previous;
  __asm__ __volatile__("movl %%fs:0, %0" : "=r"(previous));
  frame.previous = previous;
  __asm__ __volatile__("movl %0, %%fs:0" : : "r"(&frame) : "memory");
  uint32_t code = 0;
  if (__builtin_setjmp(const_cast<void**>(frame.resume)) == 0) {
    fn(context);
  } else {
    code = frame.code;
  }
  __asm__ __volatile__("movl %0, %%fs:0" : : "r"(frame.previous) : "memory");
  return code;
}

}  // namespace kovrim
