; r.block over the four words of a rectangle
        org 0x3000
        ld hl, rect
        call 0x004c
        halt
rect:   defw 100, 100, 107, 115
