# host_switch(save_sp, load_sp): the one routine that knows how a stack is
# saved, for the switches between processes and between the host's own
# thread and the machine. Saves the callee-saved registers and the
# floating-point control words on the current stack, stores the stack pointer
# through save_sp, loads load_sp and restores the same from there. A stack
# entered for the first time holds a frame of that shape (host_first_frame).
        .text
        .globl  host_switch
        .type   host_switch, @function
host_switch:
        pushq   %rbp
        pushq   %rbx
        pushq   %r12
        pushq   %r13
        pushq   %r14
        pushq   %r15
        subq    $8, %rsp
        stmxcsr (%rsp)
        fnstcw  4(%rsp)
        movq    %rsp, (%rdi)
        movq    %rsi, %rsp
        ldmxcsr (%rsp)
        fldcw   4(%rsp)
        addq    $8, %rsp
        popq    %r15
        popq    %r14
        popq    %r13
        popq    %r12
        popq    %rbx
        popq    %rbp
        ret
        .size   host_switch, .-host_switch
        .section .note.GNU-stack,"",@progbits
