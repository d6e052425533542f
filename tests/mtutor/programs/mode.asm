; r.mode: erase the screen, write mode, data mode 1
        org 0x3000
        ld hl, 0x0b
        call 0x005e
        halt
