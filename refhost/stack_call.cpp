// The argument-block call, in assembly: the block is copied below the stack pointer, the
// function called, and the stack pointer compared with the one a correct callee leaves.
#include "refhost/stack_call.h"

extern "C" uint32_t __cdecl refhost_call_block(const void* fn, const void* args, uint32_t bytes,
                                               int32_t* delta);

__asm__(
    ".text\n"
    ".globl _refhost_call_block\n"
    "_refhost_call_block:\n"
    "  pushl %ebp\n"
    "  movl %esp, %ebp\n"
    "  pushl %esi\n"
    "  pushl %edi\n"
    "  pushl %ebx\n"
    "  movl %esp, %ebx\n"          // ebx: the stack pointer a correct stdcall callee leaves
    "  movl 16(%ebp), %ecx\n"
    "  subl %ecx, %esp\n"
    "  movl %esp, %edi\n"
    "  movl 12(%ebp), %esi\n"
    "  cld\n"
    "  rep movsb\n"
    "  call *8(%ebp)\n"
    "  movl %esp, %ecx\n"
    "  subl %ebx, %ecx\n"
    "  movl 20(%ebp), %edx\n"
    "  movl %ecx, (%edx)\n"
    "  movl %ebx, %esp\n"
    "  popl %ebx\n"
    "  popl %edi\n"
    "  popl %esi\n"
    "  popl %ebp\n"
    "  ret\n");

namespace refhost {

StackCall CallWithArgumentBlock(const void* fn, const void* args, size_t bytes) {
  StackCall call{};
  call.eax = refhost_call_block(fn, args, static_cast<uint32_t>(bytes), &call.stackDelta);
  return call;
}

}  // namespace refhost
