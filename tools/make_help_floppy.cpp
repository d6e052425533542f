// make-help-floppy: lays out the help floppy zemlohelp.mte.
//
//   make-help-floppy PROGRAM.bin HELP.txt OUT.mte
//
// PROGRAM.bin is the assembled help program (its first byte is loaded at
// 0x5300, its entry is 0x5306); HELP.txt the help texts (help_text.h). The
// image is a formatted disk with byte 25 set (bootable) and level 4 at
// byte 36, so that the boot loads 82 sectors from offset 0x5400; the texts
// follow from track 4 (offset 0x8000), where the program reads them into
// memory at 0x8000. Exit status 0, or 2 with a message.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "help_text.h"
#include "mtutor/floppy.h"

namespace {

constexpr long kBootableOffset = 25;
constexpr long kLevelOffset = 36;
constexpr uint8_t kLevel = 4;
constexpr long kProgramOffset = 0x5400;
constexpr long kProgramLimit = 82 * FloppySectorSize;
constexpr long kTextsOffset = FloppySectorOffset(4, 1);
constexpr uint16_t kTextsAddress = 0x8000;
constexpr long kTextsLimit = 0xF000 - kTextsAddress;  // the stack lives above

bool ReadFile(const char* path, std::string& content)
{
    std::ifstream in(path, std::ios::binary);
    content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return static_cast<bool>(in) || in.eof();
}

int Fail(const std::string& message)
{
    std::fprintf(stderr, "make-help-floppy: %s\n", message.c_str());
    return 2;
}

void PutWord(std::vector<uint8_t>& bytes, size_t at, long value)
{
    bytes[at] = static_cast<uint8_t>(value);
    bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

// The texts as the program reads them: the sector count, the topic count,
// the topic addresses, then each topic's page addresses and its pages.
bool LayOutTexts(const std::vector<HelpTopic>& topics, std::vector<uint8_t>& blob, std::string& error)
{
    blob.assign(3 + 2 * topics.size(), 0);
    blob[2] = static_cast<uint8_t>(topics.size());
    for (size_t t = 0; t < topics.size(); ++t) {
        const std::vector<HelpPage>& pages = topics[t].pages;
        PutWord(blob, 3 + 2 * t, kTextsAddress + static_cast<long>(blob.size()));
        const size_t table = blob.size();
        blob.push_back(static_cast<uint8_t>(pages.size()));
        blob.resize(blob.size() + 2 * pages.size());
        for (size_t p = 0; p < pages.size(); ++p) {
            PutWord(blob, table + 1 + 2 * p, kTextsAddress + static_cast<long>(blob.size()));
            blob.push_back(static_cast<uint8_t>(pages[p].lines.size()));
            std::vector<std::string> strings = {pages[p].title, pages[p].footer};
            strings.insert(strings.end(), pages[p].lines.begin(), pages[p].lines.end());
            for (const std::string& s : strings)
                if (!EncodeHelpString(s, blob)) {
                    error = "a character PLATO cannot show in: " + s;
                    return false;
                }
        }
    }
    const long sectors = (static_cast<long>(blob.size()) + FloppySectorSize - 1) / FloppySectorSize;
    PutWord(blob, 0, sectors);
    if (static_cast<long>(blob.size()) > kTextsLimit) {
        error = "the help texts do not fit in memory";
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
        return Fail("usage: make-help-floppy PROGRAM.bin HELP.txt OUT.mte");
    std::string program, text, error;
    if (!ReadFile(argv[1], program) || !ReadFile(argv[2], text))
        return Fail("cannot read the program or the help text");
    if (program.size() < 0x0C || static_cast<long>(program.size()) > kProgramLimit)
        return Fail("the program must fit in 82 sectors");
    std::vector<HelpTopic> topics;
    std::vector<uint8_t> texts;
    if (!ParseHelpText(text, topics, error) || !LayOutTexts(topics, texts, error))
        return Fail(error);

    std::vector<uint8_t> image(FloppyImageSize, 0);
    image[kBootableOffset] = 1;
    image[kLevelOffset] = kLevel;
    std::copy(program.begin(), program.end(), image.begin() + kProgramOffset);
    std::copy(texts.begin(), texts.end(), image.begin() + kTextsOffset);
    std::ofstream out(argv[3], std::ios::binary);
    out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    if (!out)
        return Fail(std::string("cannot write ") + argv[3]);
    return 0;
}
