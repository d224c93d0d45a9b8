// uint32_t CRC32Calc(const void* Data, uint32_t Len) for x86-64, System V ABI.
//
// The loop of the table-driven CRC-32, one byte per turn: one table lookup, one shift, two xors,
// and no memory touched but the data byte and the table entry. The register's dependency chain
// per byte is xor, load, xor: the byte is loaded zero-extended, so xoring the register's low
// byte into it yields the table index without another zero-extension. The shift of the
// register runs beside the load.
//
//   rdi  Data, then the current byte's address
//   esi  Len; rsi then the end address
//   eax  the CRC register (crc), returned inverted
//   edx  table index;  r8  CRC32Table

        .text
        .globl  CRC32Calc
        .type   CRC32Calc, @function
        .p2align 4
CRC32Calc:
        .cfi_startproc
        movl    $0xFFFFFFFF, %eax
        testl   %esi, %esi
        jz      .Ldone
        movl    %esi, %esi              // Len is 32 bits: the upper half of rsi is undefined
        addq    %rdi, %rsi
        movq    CRC32Table@GOTPCREL(%rip), %r8
        .p2align 4
.Lbyte:
        movzbl  (%rdi), %edx            // b
        xorb    %al, %dl                // (crc xor b) and 0xFF
        shrl    $8, %eax                // crc shr 8
        xorl    (%r8,%rdx,4), %eax      // xor CRC32Table[index]
        incq    %rdi
        cmpq    %rsi, %rdi
        jne     .Lbyte
.Ldone:
        notl    %eax
        ret
        .cfi_endproc
        .size   CRC32Calc, .-CRC32Calc

        .section .note.GNU-stack, "", @progbits
