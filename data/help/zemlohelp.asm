; Zemlo help: the MicroTutor program of the help floppy zemlohelp.mte.
;
; Loaded from the floppy to 0x5300 and started at 0x5306. It asks the
; floppy controller for track 0 sector 1, whose bytes 124/125 say which
; topic the help command wants (byte 124 = 2, byte 125 = the topic; the
; index otherwise), loads the help texts from track 4 onwards into memory
; at 0x8000, draws a page of the topic with the resident's r.chars, r.line
; and r.block, and then waits for keys: it polls r.input and yields with
; r.execx between polls. NEXT and BACK page through a topic, HELP returns
; to the index, and on the index a letter picks a topic.
;
; The texts (made by make-help-floppy from zemlohelp.txt) are, from 0x8000:
;   word  number of sectors of the texts
;   byte  number of topics
;   words address of each topic: a byte page count and the page addresses
; and a page is a byte line count, then the title, the footer and the
; lines, each a string of 6-bit character codes (bit 6: the next character
; memory) ended by 0x3F 0x00.

r_main:   equ 0x003d
r_dot:    equ 0x0043
r_line:   equ 0x0046
r_chars:  equ 0x0049
r_block:  equ 0x004c
r_outx:   equ 0x0055
r_outy:   equ 0x0058
r_mode:   equ 0x005e
r_input:  equ 0x006d
r_ccr:    equ 0x0073
r_execx:  equ 0x0079

keyrouting: equ 0x22fa
fdata:    equ 0xae
fcommand: equ 0xaf
cmdread:  equ 0

texts:    equ 0x8000
topics:   equ texts + 3
textstart: equ 4              ; the texts begin at track 4, sector 1
sector0:  equ 0x7e00          ; track 0 sector 1 goes here

keynext:  equ 0x16
keyback:  equ 0x18
keyhelp:  equ 0x15
nokey:    equ 0xff

        org 0x5300
        defb 0, 0, 0, 0, 0, 0
        jp start                ; 0x5306, the entry point
        defb 0
        defb 0, 0               ; 0x530A/0x530B: no level, no patches

start:  ld sp, 0xfff0
        ld a, 1
        ld (keyrouting), a      ; the keyboard is ours

        xor a                   ; the topic the help command asked for
        ld b, 1
        ld hl, sector0
        call readsector
        ld a, (sector0 + 124)
        cp 2
        ld a, 0
        jr nz, havetopic
        ld a, (sector0 + 125)
havetopic:
        ld (topic), a

        ld hl, texts            ; the first sector says how many follow
        ld d, textstart
        ld e, 1
        ld a, d
        ld b, e
        call readsector
        ld bc, (texts)
        dec bc
loadloop:
        ld a, b
        or c
        jr z, loaded
        inc e
        ld a, e
        cp 65
        jr nz, sametrack
        ld e, 1
        inc d
sametrack:
        push bc
        ld a, d
        ld b, e
        call readsector
        pop bc
        dec bc
        jr loadloop
loaded:
        ld a, (topic)           ; an unknown topic shows the index
        ld hl, texts + 2
        cp (hl)
        jr c, knowntopic
        xor a
        ld (topic), a
knowntopic:
        xor a
        ld (page), a
        call drawframe
        call drawpage

; Poll for a key, yielding between polls.
waitkey:
        call r_input
        ld a, h
        cp nokey
        jr nz, gotkey
        call r_execx
        jr waitkey
gotkey: or a
        jr nz, waitkey          ; touches and the like
        ld a, l
        cp 0x40
        jr nc, letter
        and 0x1f                ; shifted keys act as the plain ones
        cp keynext
        jr z, nextpage
        cp keyback
        jr z, backpage
        cp keyhelp
        jr z, index
        jr waitkey

nextpage:
        call pageaddress        ; A = page count
        ld b, a
        ld a, (page)
        inc a
        cp b
        jr nc, waitkey
        ld (page), a
        call drawpage
        jr waitkey

backpage:
        ld a, (page)
        or a
        jr z, waitkey
        dec a
        ld (page), a
        call drawpage
        jr waitkey

index:  xor a
        jr showtopic

letter: ld a, (topic)           ; letters choose a topic on the index
        or a
        jr nz, waitkey
        ld a, l
        and 0x1f
        jr z, waitkey
        ld hl, texts + 2
        cp (hl)
        jr nc, waitkey
showtopic:
        ld (topic), a
        xor a
        ld (page), a
        call drawpage
        jr waitkey

; Reads track A, sector B of drive 0 into HL (128 bytes); HL ends past them.
readsector:
        push af
        ld a, cmdread
        out (fcommand), a
        cpl
        out (fcommand), a
        xor a
        out (fdata), a          ; drive 0
        pop af
        out (fdata), a          ; track
        ld a, b
        out (fdata), a          ; sector
        xor a
        out (fdata), a
        out (fdata), a
        out (fdata), a
        out (fdata), a
        ld b, 128
        ld c, fdata
        inir
        in a, (fdata)           ; the two check bytes
        in a, (fdata)
        ret

; Erases the screen and draws the frame.
drawframe:
        ld hl, 0x07             ; erase, write mode
        call r_mode
        ld hl, 4
        ld de, 4
        call r_dot
        ld hl, 507
        ld de, 4
        call r_line
        ld hl, 507
        ld de, 507
        call r_line
        ld hl, 4
        ld de, 507
        call r_line
        ld hl, 4
        ld de, 4
        call r_line
        ret

; Erases the inside of the frame and draws the current page with the rule
; under its title.
drawpage:
        ld hl, 0x04             ; erase mode
        call r_mode
        ld hl, inside
        call r_block
        ld hl, 0x06             ; write mode
        call r_mode
        ld hl, rule
        call r_block
        call pageaddress
        ld a, (hl)
        ld (lines), a
        inc hl
        push hl
        ld hl, 0x20             ; size 2 for the title
        call r_ccr
        pop hl
        ld bc, 16
        ld de, 472
        call drawstring
        push hl
        ld hl, 0
        call r_ccr
        pop hl
        ld bc, 16
        ld de, 16
        call drawstring
        ld de, 440
lineloop:
        ld a, (lines)
        or a
        ret z
        dec a
        ld (lines), a
        ld bc, 16
        push de
        call drawstring
        pop de
        ex de, hl
        ld bc, -16
        add hl, bc
        ex de, hl
        jr lineloop

; HL := the current page, A := the topic's page count.
pageaddress:
        ld a, (topic)
        add a, a
        ld e, a
        ld d, 0
        ld hl, topics
        add hl, de
        ld e, (hl)
        inc hl
        ld d, (hl)
        ex de, hl
        ld a, (hl)
        push af
        inc hl
        ld a, (page)
        add a, a
        ld e, a
        ld d, 0
        add hl, de
        ld e, (hl)
        inc hl
        ld d, (hl)
        ex de, hl
        pop af
        ret

; Draws the string at HL at x = BC, y = DE; HL ends past the string.
drawstring:
        push hl
        push de
        ld h, b
        ld l, c
        call r_outx
        pop hl
        call r_outy
        pop hl
        push hl
        call r_chars
        pop hl
skipstring:
        ld a, (hl)
        inc hl
        cp 0x3f
        jr nz, skipstring
        ld a, (hl)
        or a
        jr nz, skipstring
        inc hl
        ret

rule:   defw 8, 464, 503, 465
inside: defw 6, 6, 505, 505

topic:  defb 0
page:   defb 0
lines:  defb 0
