# ctx_switch(old_sp_slot, new_sp_slot): saves the callee-saved registers, the
# processor flags word (with its interrupt flag) and the floating-point
# control words on the old stack, disables interrupts, stores the stack
# pointer in the old slot, loads the new one and restores the same from it.
# The frame built by proc_create for a new process has this layout:
#   [lowest]  mxcsr, x87 control word   (8 bytes)
#             r15 r14 r13 r12 rbx       (5 x 8)
#             flags word                (8, low 16 bits used)
#             rbp
#             return address
        .text
        .globl  ctx_switch
        .type   ctx_switch, @function
ctx_switch:
        pushq   %rbp
        movzwl  cpu_flags(%rip), %eax
        pushq   %rax
        pushq   %rbx
        pushq   %r12
        pushq   %r13
        pushq   %r14
        pushq   %r15
        subq    $8, %rsp
        stmxcsr (%rsp)
        fnstcw  4(%rsp)
        andw    $0xFDFF, cpu_flags(%rip)
        movq    %rsp, (%rdi)
        movq    (%rsi), %rsp
        ldmxcsr (%rsp)
        fldcw   4(%rsp)
        addq    $8, %rsp
        popq    %r15
        popq    %r14
        popq    %r13
        popq    %r12
        popq    %rbx
        popq    %rax
        movw    %ax, cpu_flags(%rip)
        popq    %rbp
        ret
        .size   ctx_switch, .-ctx_switch
        .section .note.GNU-stack,"",@progbits
