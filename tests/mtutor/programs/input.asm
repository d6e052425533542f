; r.input twice: DE gets the first answer, HL the second
        org 0x3000
        call 0x006d
        push hl
        call 0x006d
        pop de
        halt
