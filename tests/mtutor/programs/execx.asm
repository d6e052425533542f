; r.execx yields; the next run continues after the call
        org 0x3000
        call 0x0079
        ld a, 0x66
        halt
