; CP/M self-test for zemlo-cpm: exercises loops, calls, 16-bit arithmetic,
; block copy, BCD and index registers, and reports each result through the
; BDOS console functions 2 and 9. Ends with a jump to the warm-boot vector.

bdos:   equ 0x0005
conout: equ 2
print:  equ 9

        org 0x0100

start:  ld de, banner
        call printstr

        ; sum of 1..100 = 5050 = 0x13BA
        ld hl, 0
        ld b, 100
sum:    ld e, b
        ld d, 0
        add hl, de
        djnz sum
        ld de, sumlabel
        call printstr
        call hex16
        call crlf

        ; block copy of a '$'-terminated text, then print the copy
        ld hl, text
        ld de, copy
        ld bc, textlen
        ldir
        ld de, copy
        call printstr

        ; decimal addition 0x19 + 0x28 = 0x47 after DAA
        ld a, 0x19
        add a, 0x28
        daa
        ld de, bcdlabel
        call printstr
        call hex8
        call crlf

        ; indexed load and store through IX
        ld ix, table
        ld a, (ix+2)
        add a, (ix+3)
        ld (ix+0), a
        ld de, ixlabel
        call printstr
        ld a, (table)
        call hex8
        call crlf

        jp 0

; prints the '$'-terminated string at DE
printstr:
        ld c, print
        jp bdos

crlf:   ld de, newline
        jr printstr

; prints HL as four hex digits
hex16:  ld a, h
        call hex8
        ld a, l
; prints A as two hex digits
hex8:   push af
        rrca
        rrca
        rrca
        rrca
        call nibble
        pop af
nibble: and 0x0f
        add a, '0'
        cp '9' + 1
        jr c, digit
        add a, 'A' - '9' - 1
digit:  push hl
        ld e, a
        ld c, conout
        call bdos
        pop hl
        ret

banner:   defm "zemlo-cpm self-test"
newline:  defb 13, 10, '$'
sumlabel: defm "sum 1..100 = $"
bcdlabel: defm "BCD 19+28 = $"
ixlabel:  defm "IX 30+12 = $"
text:     defm "block copy ok"
          defb 13, 10, '$'
textlen:  equ $ - text
table:    defb 0, 0, 0x30, 0x12
copy:     defs 32
