// The opcode maps against the class list: every opcode of a map has a
// class of that map, and every class is used by its map. The plain map's
// dispatch relies on the first (it has no case for other classes).
#include <gtest/gtest.h>

#include <array>
#include <set>

#include "mtutor/z80_tables.h"

namespace {

using namespace z80;

enum Map { Plain, Cb, Ed };

// The map each class belongs to, from the class list.
const std::array<Map, InstructionClassCount> kMapOfClass = {
#define Z80_PLAIN(name) Plain,
#define Z80_CB(name) Cb,
#define Z80_ED(name) Ed,
#include "mtutor/z80_class_list.h"
};

TEST(Z80TablesTest, EveryOpcodeHasAClassOfItsMapAndEveryClassIsUsed)
{
    const struct {
        Map map;
        const std::array<uint8_t, 256>& classes;
    } maps[] = {{Plain, kPlainClass}, {Cb, kCbClass}, {Ed, kEdClass}};
    std::set<int> used;
    for (const auto& m : maps)
        for (int opcode = 0; opcode < 256; ++opcode) {
            const int cls = m.classes[opcode];
            ASSERT_LT(cls, InstructionClassCount) << "map " << m.map << " opcode " << opcode;
            EXPECT_EQ(kMapOfClass[cls], m.map) << "map " << m.map << " opcode " << opcode;
            used.insert(cls);
        }
    EXPECT_EQ(used.size(), static_cast<size_t>(InstructionClassCount));
}

}  // namespace
