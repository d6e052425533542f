; five r.ssf calls on device 15 input; their L values go to 0x4000
        org 0x3000
        ld ix, 0x4000
        ld b, 5
again:  ld hl, 0x3e00
        push bc
        call 0x0070
        pop bc
        ld (ix+0), l
        ld (ix+8), h
        inc ix
        djnz again
        halt
