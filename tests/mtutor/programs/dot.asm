; r.dot with an x beyond the screen, then the code after the call
        org 0x3000
        ld hl, 600
        ld de, 5
        call 0x0043
        ld a, 0x55
        halt
