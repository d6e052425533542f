; a jump into the resident area where no entry is
        org 0x3000
        ld a, 1
        ld (0x22fa), a
        jp 0x0000
