; A host-called routine that yields once before it returns
        org 0x3000
        call 0x0079
        ld a, 0x66
        ret
