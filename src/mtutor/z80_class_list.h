// The Z80 instruction classes, one line each, in the order of their
// numbers (0-123), grouped as the execution files group them; each names
// the opcode map that holds it (Z80_PLAIN, Z80_CB or Z80_ED).
//
// A list to expand, not a header: the includer defines the three macros
// (what a class of each map becomes: an enumerator, a handler declaration,
// a dispatch case), includes this file, and the file undefines them again.
// The class of an opcode comes from the maps in z80_tables.cpp; the class
// X is executed by the processor's member ExecuteX.

// Loads and exchanges (z80_exec_loads.inc).
Z80_PLAIN(LdRR) Z80_PLAIN(LdRN) Z80_PLAIN(LdRM) Z80_PLAIN(LdMR) Z80_PLAIN(LdMN)
Z80_PLAIN(LdABc) Z80_PLAIN(LdADe) Z80_PLAIN(LdANn) Z80_PLAIN(LdBcA) Z80_PLAIN(LdDeA) Z80_PLAIN(LdNnA)
Z80_ED(LdAIR) Z80_ED(LdIRA)
Z80_PLAIN(LdRrNn) Z80_PLAIN(LdHlNnInd) Z80_ED(LdRrNnInd) Z80_PLAIN(LdNnHl) Z80_ED(LdNnRr) Z80_PLAIN(LdSpHl)
Z80_PLAIN(Push) Z80_PLAIN(Pop) Z80_PLAIN(ExDeHl) Z80_PLAIN(ExAf) Z80_PLAIN(Exx) Z80_PLAIN(ExSpHl)
// Block transfer and search (z80_exec_blocks.inc).
Z80_ED(Ldi) Z80_ED(Ldir) Z80_ED(Cpi) Z80_ED(Cpir)
// Arithmetic and logic (z80_exec_arithmetic.inc).
Z80_PLAIN(AddR) Z80_PLAIN(AddN) Z80_PLAIN(AddM) Z80_PLAIN(AdcR) Z80_PLAIN(AdcN) Z80_PLAIN(AdcM)
Z80_PLAIN(SubR) Z80_PLAIN(SubN) Z80_PLAIN(SubM) Z80_PLAIN(SbcR) Z80_PLAIN(SbcN) Z80_PLAIN(SbcM)
Z80_PLAIN(AndR) Z80_PLAIN(AndN) Z80_PLAIN(AndM) Z80_PLAIN(XorR) Z80_PLAIN(XorN) Z80_PLAIN(XorM)
Z80_PLAIN(OrR) Z80_PLAIN(OrN) Z80_PLAIN(OrM) Z80_PLAIN(CpR) Z80_PLAIN(CpN) Z80_PLAIN(CpM)
Z80_PLAIN(IncR) Z80_PLAIN(IncM) Z80_PLAIN(DecR) Z80_PLAIN(DecM)
Z80_PLAIN(AddHlRr) Z80_ED(AdcHlRr) Z80_ED(SbcHlRr) Z80_PLAIN(IncRr) Z80_PLAIN(DecRr)
Z80_PLAIN(Daa) Z80_PLAIN(Cpl) Z80_ED(Neg) Z80_PLAIN(Ccf) Z80_PLAIN(Scf)
// Processor control (z80_execute.cpp).
Z80_PLAIN(Nop) Z80_PLAIN(Halt) Z80_PLAIN(Di) Z80_PLAIN(Ei) Z80_ED(Im)
// Rotates, shifts and bits (z80_exec_bits.inc).
Z80_PLAIN(Rlca) Z80_PLAIN(Rla) Z80_PLAIN(Rrca) Z80_PLAIN(Rra)
Z80_CB(RlcR) Z80_CB(RlcM) Z80_CB(RlR) Z80_CB(RlM) Z80_CB(RrcR) Z80_CB(RrcM) Z80_CB(RrR) Z80_CB(RrM)
Z80_CB(SlaR) Z80_CB(SlaM) Z80_CB(SllR) Z80_CB(SllM) Z80_CB(SraR) Z80_CB(SraM) Z80_CB(SrlR) Z80_CB(SrlM)
Z80_ED(Rld)
Z80_CB(BitR) Z80_CB(BitM) Z80_CB(SetR) Z80_CB(SetM) Z80_CB(ResR) Z80_CB(ResM)
// Jumps, calls and returns (z80_exec_jumps.inc).
Z80_PLAIN(Jp) Z80_PLAIN(JpCc) Z80_PLAIN(Jr) Z80_PLAIN(JrCc) Z80_PLAIN(JpHl) Z80_PLAIN(Djnz)
Z80_PLAIN(Call) Z80_PLAIN(CallCc) Z80_PLAIN(Ret) Z80_PLAIN(RetCc) Z80_ED(Retn) Z80_PLAIN(Rst)
// Input and output, the block forms included (z80_exec_io.inc).
Z80_PLAIN(InAN) Z80_ED(InRC) Z80_ED(Ini) Z80_ED(Inir) Z80_PLAIN(OutNA) Z80_ED(OutCR) Z80_ED(Outi) Z80_ED(Otir)
// Prefixes and the ED opcodes the manual leaves undefined (z80_execute.cpp).
Z80_PLAIN(PrefixCb) Z80_PLAIN(PrefixDd) Z80_PLAIN(PrefixFd) Z80_PLAIN(PrefixEd) Z80_ED(EdUndefined)

#undef Z80_PLAIN
#undef Z80_CB
#undef Z80_ED
