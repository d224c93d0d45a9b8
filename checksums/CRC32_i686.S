// uint32_t CRC32Calc(const void* Data, uint32_t Len) for 32-bit x86, cdecl, PE/COFF (C names
// carry a leading underscore).
//
// The same loop as the x86-64 form, one byte per turn: one table lookup, one shift, two xors,
// and no memory touched but the data byte and the table entry. Four registers are needed, so
// esi (callee-saved) holds the end address.
//
//   ecx  Data, then the current byte's address
//   esi  the end address
//   eax  the CRC register (crc), returned inverted
//   edx  table index

        .text
        .globl  _CRC32Calc
        .def    _CRC32Calc; .scl 2; .type 32; .endef
        .p2align 4
_CRC32Calc:
        movl    $0xFFFFFFFF, %eax
        movl    8(%esp), %edx           // Len
        testl   %edx, %edx
        jz      .Ldone
        pushl   %esi
        movl    8(%esp), %ecx           // Data (4 further down after the push)
        leal    (%ecx,%edx), %esi
        .p2align 4
.Lbyte:
        movzbl  (%ecx), %edx            // b
        xorb    %al, %dl                // (crc xor b) and 0xFF
        shrl    $8, %eax                // crc shr 8
        xorl    _CRC32Table(,%edx,4), %eax   // xor CRC32Table[index]
        incl    %ecx
        cmpl    %esi, %ecx
        jne     .Lbyte
        popl    %esi
.Ldone:
        notl    %eax
        ret
