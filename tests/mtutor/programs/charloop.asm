; Writes a one-character string through r.chars, for ever
        org 0x3000
loop:   ld hl, text
        call 0x0049
        jr loop
text:   db 0x01, 0x3F, 0x00
