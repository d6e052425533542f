; The position, step, mode and signal entries in a row, then r.init
        org 0x3000
        ld hl, 2                ; r.dir: x steps down, y up
        call 0x006a
        ld hl, 50
        call 0x0055             ; r.outx
        ld hl, 60
        call 0x0058             ; r.outy
        call 0x0061             ; r.stepx
        call 0x0064             ; r.stepy
        call 0x0067             ; r.we
        call 0x004f             ; r.inpx
        ld (0x4000), hl
        call 0x0052             ; r.inpy
        ld (0x4002), hl
        ld hl, 0x20
        call 0x0073             ; r.ccr: size 2
        call 0x0088             ; r.alarm
        ld hl, 0x0420
        call 0x0070             ; r.ssf device 1, output, bit 5: touch on
        call 0x0040             ; r.init stops the program
        ld a, 0x99
        halt
