; code 1 from the selected memory, code 1 from the next one
        org 0x3000
        ld hl, text
        call 0x0049
        halt
text:   defb 0x01, 0x41, 0x3f, 0x00
