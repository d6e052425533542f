; a host-called routine: draws a dot and returns
        org 0x3000
        ld hl, 100
        ld de, 100
        call 0x0043
        ret
