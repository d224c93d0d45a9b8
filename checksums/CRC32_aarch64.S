// uint32_t CRC32Calc(const void* Data, uint32_t Len) for AArch64, AAPCS64, ELF.
//
// The loop of the table-driven CRC-32, one byte per turn: one table lookup, one shift, two xors,
// and no memory touched but the data byte and the table entry. The shift of the register is the
// shifted operand of the second xor.
//
//   x0  Data, then the current byte's address
//   w1  Len; x1 then the end address
//   w2  the CRC register (crc), returned inverted in w0
//   w4  the byte, then the table index;  w5  the table entry;  x3  CRC32Table

        .text
        .globl  CRC32Calc
        .type   CRC32Calc, %function
        .p2align 4
CRC32Calc:
        .cfi_startproc
        mov     w2, #0xFFFFFFFF
        cbz     w1, .Ldone
        add     x1, x0, w1, uxtw        // Len is 32 bits: the upper half of x1 is undefined
        // Through the GOT: the table may be defined in another module when this is linked into a
        // shared object, where a direct page-relative address would not link.
        adrp    x3, :got:CRC32Table
        ldr     x3, [x3, #:got_lo12:CRC32Table]
        .p2align 4
.Lbyte:
        ldrb    w4, [x0], #1            // b
        eor     w4, w4, w2              // crc xor b
        and     w4, w4, #0xFF           // ... and 0xFF
        ldr     w5, [x3, x4, lsl #2]    // CRC32Table[index]
        eor     w2, w5, w2, lsr #8      // xor (crc shr 8)
        cmp     x0, x1
        b.ne    .Lbyte
.Ldone:
        mvn     w0, w2
        ret
        .cfi_endproc
        .size   CRC32Calc, .-CRC32Calc

        .section .note.GNU-stack, "", %progbits
