// zemlo-testhost: a stand-in PLATO host for trying the terminal by hand and
// for end-to-end tests.
//
//   zemlo-testhost --port N --serve FILE [--rate BYTES_PER_SECOND]
//                  [--record OUT.hex] [--stamp] [--keep-open]
//   zemlo-testhost --help | --version
//
// Listens on 127.0.0.1:N (N = 0 picks a free port and prints it on standard
// output), sends FILE's bytes to the first connection at the rate (default:
// as fast as the terminal takes them), honouring XOFF/XON, and writes every
// receive to OUT.hex as one line of hex bytes (with --stamp preceded by the
// milliseconds since the host started listening, for pacing). Closes after the last byte
// unless --keep-open; exits when the terminal disconnects. Exit status 0,
// or 2 with a message.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "info_options.h"
#include "net/test_host.h"
#include "script/hex_line.h"

namespace {

struct Options {
    std::string serve, record;
    bool stamp = false;
    TestHostOptions host;
    bool portGiven = false;
};

const char kUsage[] =
    "usage: zemlo-testhost --port N --serve FILE [--rate BYTES_PER_SECOND] [--record OUT.hex] [--stamp] "
    "[--keep-open]\n"
    "       zemlo-testhost --help | --version\n";

const char kOptions[] =
    "\n"
    "A stand-in PLATO host on 127.0.0.1: sends FILE's bytes to the first terminal\n"
    "that connects, honouring its flow control, and records what it sends.\n"
    "\n"
    "  --port N                  listen on port N; 0 picks a free one and prints it\n"
    "  --serve FILE              the host output to send (classic or ASCII protocol)\n"
    "  --rate BYTES_PER_SECOND   send at this rate instead of as fast as the terminal takes it\n"
    "  --record OUT.hex          write every receive, a line of hex bytes each\n"
    "  --stamp                   with --record: start each line with the milliseconds since\n"
    "                            the host started listening\n"
    "  --keep-open               keep the connection open after the last byte\n"
    "  -h, --help                show this help and exit\n"
    "  -V, --version             show the version and exit\n";

int Usage()
{
    std::fputs(kUsage, stderr);
    return 2;
}

bool ParseNumber(const char* text, long& value)
{
    char* end = nullptr;
    errno = 0;
    value = std::strtol(text, &end, 10);
    return errno == 0 && end != text && *end == '\0' && value >= 0;
}

bool ParseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--keep-open") {
            options.host.keepOpen = true;
            continue;
        }
        if (arg == "--stamp") {
            options.stamp = true;
            continue;
        }
        if (i + 1 >= argc) return false;
        const char* value = argv[++i];
        long number = 0;
        if (arg == "--serve")
            options.serve = value;
        else if (arg == "--record")
            options.record = value;
        else if (arg == "--port" && ParseNumber(value, number) && number <= 65535) {
            options.host.port = int(number);
            options.portGiven = true;
        } else if (arg == "--rate" && ParseNumber(value, number))
            options.host.bytesPerSecond = number;
        else
            return false;
    }
    return options.portGiven && !options.serve.empty();
}

}  // namespace

int main(int argc, char** argv)
{
    if (AnsweredInfoOption(argc, argv, "zemlo-testhost", (std::string(kUsage) + kOptions).c_str())) return 0;
    Options options;
    if (!ParseOptions(argc, argv, options)) return Usage();

    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(options.serve, bytes)) {
        std::fprintf(stderr, "zemlo-testhost: cannot read %s: %s\n", options.serve.c_str(), std::strerror(errno));
        return 2;
    }
    FILE* record = nullptr;
    if (!options.record.empty() && !(record = std::fopen(options.record.c_str(), "w"))) {
        std::fprintf(stderr, "zemlo-testhost: cannot write %s: %s\n", options.record.c_str(), std::strerror(errno));
        return 2;
    }
    PlatoTestHost host(std::move(bytes), options.host);
    if (!host.Listen()) {
        std::fprintf(stderr, "zemlo-testhost: cannot listen on port %d: %s\n", options.host.port,
                     std::strerror(errno));
        return 2;
    }
    if (options.host.port == 0) {
        std::printf("%d\n", host.Port());
        std::fflush(stdout);
    }
    const auto start = std::chrono::steady_clock::now();
    bool served = host.Serve([record, stamp = options.stamp, start](const uint8_t* data, size_t count) {
        if (!record) return;
        if (stamp)
            std::fprintf(record, "%.1f ",
                         std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        std::fprintf(record, "%s\n", HexLine(data, int(count)).c_str());
        std::fflush(record);
    });
    if (record && std::fclose(record) != 0) {
        std::fprintf(stderr, "zemlo-testhost: cannot write %s\n", options.record.c_str());
        return 2;
    }
    return served ? 0 : 2;
}
