; a JP (not a CALL) to r.xjob returns to the address on the stack
        org 0x3000
        ld hl, back
        push hl
        jp 0x007f
        halt
back:   ld a, 0x77
        halt
