# Entry of a timer interrupt that arrived while the program's own code ran.
# The signal handler has stored the interrupted instruction address just below
# the interrupted code's red zone (128 bytes under its stack pointer), moved
# the stack pointer onto it and pointed the context here, so the interrupt is
# handled in ordinary program context on the interrupted stack, where it may
# switch processes. Every register, the flags and the stack pointer survive:
# "ret $128" returns and steps back over the red zone.
        .text
        .globl  int_entry_trampoline
        .type   int_entry_trampoline, @function
int_entry_trampoline:
        pushfq
        pushq   %rax
        pushq   %rbx
        pushq   %rcx
        pushq   %rdx
        pushq   %rsi
        pushq   %rdi
        pushq   %rbp
        pushq   %r8
        pushq   %r9
        pushq   %r10
        pushq   %r11
        pushq   %r12
        pushq   %r13
        pushq   %r14
        pushq   %r15
        movq    %rsp, %rbx
        andq    $-16, %rsp
        subq    $512, %rsp
        fxsave64 (%rsp)
        call    int_entry_from_trampoline
        fxrstor64 (%rsp)
        movq    %rbx, %rsp
        popq    %r15
        popq    %r14
        popq    %r13
        popq    %r12
        popq    %r11
        popq    %r10
        popq    %r9
        popq    %r8
        popq    %rbp
        popq    %rdi
        popq    %rsi
        popq    %rdx
        popq    %rcx
        popq    %rbx
        popq    %rax
        popfq
        ret     $128
        .size   int_entry_trampoline, .-int_entry_trampoline
        .section .note.GNU-stack,"",@progbits
