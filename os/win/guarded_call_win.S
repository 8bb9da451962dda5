// CallGuarded(fn, arg, outcome): calls fn(arg) under a structured exception handler and
// returns its result. An exception that leaves fn is handled here: outcome->raised is set
// to 1 and outcome->code to the exception's code, and the call returns 0. The frames of
// fn are left without running their destructors.
//
// GCC cannot catch structured exceptions, so the handler is written out by hand: a scope
// table for __C_specific_handler, whose filter notes the exception and answers
// EXCEPTION_EXECUTE_HANDLER.
//
// struct GuardOutcome { unsigned long raised; unsigned long code; };  (two 32-bit fields)

        .text
        .globl  CallGuarded
        .def    CallGuarded; .scl 2; .type 32; .endef
        .p2align 4
        .seh_proc CallGuarded
        .seh_handler __C_specific_handler, @except
CallGuarded:
        pushq   %rsi
        .seh_pushreg %rsi
        subq    $48, %rsp                 // home space for fn, the outcome pointer, alignment
        .seh_stackalloc 48
        .seh_endprologue
        movq    %r8, %rsi
        movq    %r8, 32(%rsp)             // for the filter, which finds it through the frame
        movl    $0, (%r8)
        movq    %rcx, %rax
        movq    %rdx, %rcx
.Lguarded_begin:
        callq   *%rax
        nop                               // the return address lies inside the guarded range
.Lguarded_end:
.Lleave:
        addq    $48, %rsp
        popq    %rsi
        retq
.Lexcept:
        xorl    %eax, %eax
        jmp     .Lleave
        .seh_handlerdata
        .long   1                         // one scope
        .rva    .Lguarded_begin
        .rva    .Lguarded_end
        .rva    CallGuardedFilter
        .rva    .Lexcept
        .text
        .seh_endproc

// LONG CallGuardedFilter(EXCEPTION_POINTERS* pointers, void* frame): the frame is the
// stack pointer of CallGuarded after its prologue.
        .def    CallGuardedFilter; .scl 3; .type 32; .endef
        .p2align 4
CallGuardedFilter:
        movq    (%rcx), %rax              // pointers->ExceptionRecord
        movl    (%rax), %eax              // ->ExceptionCode
        movq    32(%rdx), %rcx            // the outcome
        movl    $1, (%rcx)
        movl    %eax, 4(%rcx)
        movl    $1, %eax                  // EXCEPTION_EXECUTE_HANDLER
        retq
