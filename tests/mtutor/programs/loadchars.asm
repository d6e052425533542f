; entry 0x0085: one character of glyph data at 0x2350
        org 0x3000
        ld de, 0x2350
        ld hl, 1
        call 0x0085
        halt
