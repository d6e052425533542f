; Floppy exerciser: drive status, clock, a sector read, a sector write and a
; format through the controller's ports. What it sees goes to 0x4000:
;   0x4000 drive-status response, 0x4001 status after the command,
;   0x4002/0x4003 two clock reads, 0x4004 status after the clock reads,
;   0x4100-0x4181 the 130 bytes of track 1 sector 2 (data and check bytes).
data:   equ 0xae
cmd:    equ 0xaf

        org 0x3000
        ld a, 4                 ; drive status
        call command
        in a, (data)
        ld (0x4000), a
        in a, (cmd)
        ld (0x4001), a

        ld a, 11                ; clock
        call command
        in a, (data)
        ld (0x4002), a
        in a, (data)
        ld (0x4003), a
        in a, (cmd)
        in a, (cmd)
        ld (0x4004), a

        ld a, 0                 ; read drive 0, track 1, sector 2
        call command
        ld hl, readparams
        call params
        ld hl, 0x4100
        ld b, 130
        ld c, data
        inir

        ld a, 2                 ; write drive 0, track 2, sector 1
        call command
        ld hl, writeparams
        call params
        ld b, 128
        xor a
fill:   out (data), a           ; the bytes 0, 3, 6 ...
        add a, 3
        djnz fill
        ld a, 0x55              ; two check bytes, dropped
        out (data), a
        out (data), a

        ld a, 10                ; format drive 1
        call command
        ld hl, formatparams
        ld b, 5
        ld c, data
        otir
        halt

; A command byte and its complement.
command:
        out (cmd), a
        cpl
        out (cmd), a
        ret

; Seven parameter bytes from HL.
params: ld b, 7
        ld c, data
        otir
        ret

readparams:   defb 0, 1, 2, 0, 0, 0, 0
writeparams:  defb 0, 2, 1, 0, 0, 0, 0
formatparams: defb 1, 0, 0, 0, 0
