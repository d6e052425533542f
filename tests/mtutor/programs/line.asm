; r.outx, r.outy, then r.line from there
        org 0x3000
        ld hl, 10
        call 0x0055
        ld hl, 12
        call 0x0058
        ld hl, 20
        ld de, 12
        call 0x0046
        halt
