; r.fcolor from registers, then a colour record for the background
        org 0x3000
        ld hl, 0x1020
        ld de, 0x3000
        call 0x008e
        ld hl, record
        call 0x0093
        halt
record: defb 0, 12, 0xab, 0xc0, 0x00
