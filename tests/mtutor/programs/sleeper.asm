; Sleeps 300 ms through the resident, then marks A and returns
        org 0x3000
        ld hl, 300
        call 0x0098
        ld a, 0x55
        ret
