; r.xmit sends NEXT to the host
        org 0x3000
        ld hl, 0x16
        call 0x005b
        halt
