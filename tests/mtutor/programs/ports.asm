; the fixed ports and an unassigned one
        org 0x3000
        in a, (0x2a)
        ld b, a
        in a, (0xaa)
        ld c, a
        ld a, 0x99
        in a, (0x10)
        ld d, a
        halt
