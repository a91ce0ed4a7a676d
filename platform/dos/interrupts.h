// Software interrupts and far addresses. Interrupt 33h reaches the
// platform's mouse driver, functions 0 to 9.
#pragma once

#include <cstddef>
#include <cstdint>

struct REGS {
    std::uint16_t AX, BX, CX, DX, SI, DI, CFLAG, FLAGS;
};

struct SREGS {
    std::uint16_t ES, CS, SS, DS;
};

int int86(int intno, REGS* inregs, REGS* outregs);
int int86x(int intno, REGS* inregs, REGS* outregs, SREGS* segregs);

// Far addresses: the platform keeps a table of registered memory blocks;
// the segment of an address is its block's number and the offset its place
// inside. An address in no registered block has segment 0 and offset 0.
std::uint16_t far_register(const void* base, std::size_t size);
std::uint16_t FP_SEG(const void* p);
std::uint16_t FP_OFF(const void* p);
// The host address of seg:off, or null when it names no registered block.
const void* MK_FP(std::uint16_t seg, std::uint16_t off);
