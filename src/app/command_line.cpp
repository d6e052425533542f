// Command-line arguments and connection dialog texts; see command_line.h.
#include "app/command_line.h"

#include <cstdlib>
#include <cstring>

#include <wx/intl.h>

#include "diagnostics/one_line.h"
#include "net/zemlo_connection.h"

const char kUsageText[] = wxTRANSLATE("usage: zemlo [ hostname [ portnum [ termtype ]]]\n   or: zemlo [ filename.ppf ]\n");

namespace {
wxString ExtensionOf(const wxString& argument)
{
    const size_t slash = argument.find_last_of("/\\");
    const size_t dot = argument.rfind('.');
    if (dot == wxString::npos || (slash != wxString::npos && dot < slash))
        return wxString();
    return argument.Mid(dot + 1).Lower();
}

long AtoI(const wxString& text)
{
    return std::atol(text.utf8_str());
}
}  // namespace

ArgumentKind KindOfArgument(const wxString& argument)
{
    const wxString extension = ExtensionOf(argument);
    if (extension == "ppf")
        return ArgumentProfile;
    if (extension == "mte")
        return ArgumentFloppy;
    if (extension == "trc")
        return ArgumentTestFile;
    return ArgumentOther;
}

HostForm ParseHostForm(const wxArrayString& args)
{
    HostForm form;
    if (args.empty())
        return form;
    form.host = args[0];
    if (args.size() > 1)
        form.port = AtoI(args[1]);
    if (args.size() > 2)
        form.termtype = static_cast<int>(AtoI(args[2]));
    return form;
}

wxString ProfileNameOfArgument(const wxString& argument)
{
    wxString name = argument;
    const size_t slash = name.find_last_of("/\\");
    if (slash != wxString::npos)
        name = name.Mid(slash + 1);
    const int dot = name.Find('.', true);
    return dot == wxNOT_FOUND ? name : name.Left(dot);
}

wxString ConnectionFailureText(int code)
{
    wxString reason;
    if (code == WordConnLost)
        reason = _("Your connection to the host was lost.\n\n");
    else if (code == WordBadHost)
        reason = _("The hostname is unknown or invalid.\n\n");
    else
        reason = _("The host is not reachable.\n\n");
    return reason + _("You may open a new connection, reconnect\nto the same host/port, or close the window.");
}

wxString FailedConnectionText(const wxString& host, long port)
{
    const wxString shownHost = wxString::FromUTF8(OneLine(host.utf8_string()));
    return wxString::Format(_("\nFailed: %s:%ld"), shownHost, port) + _("\n\nFor more information, see: ");
}

InfoOption InfoOptionOf(int argc, const char* const* argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
            return InfoHelp;
        if (std::strcmp(argv[i], "--version") == 0 || std::strcmp(argv[i], "-V") == 0)
            return InfoVersion;
    }
    return InfoNone;
}

std::string InfoOptionText(InfoOption option, const char* version)
{
    if (option == InfoVersion)
        return std::string("zemlo ") + version + "\n";
    if (option != InfoHelp)
        return std::string();
    return std::string(kUsageText) +
           "   or: zemlo [ file.ppf | file.mte | file.trc ] ...\n"
           "\n"
           "Opens a PLATO terminal window: connected to a host (classic port 5004,\n"
           "ASCII port 8005), for a profile (.ppf, looked up by name in the profiles\n"
           "directory), booting a MicroTutor floppy image (.mte), or replaying a\n"
           "trace (.trc). Without arguments it shows the connection dialog.\n"
           "\n"
           "  -h, --help     show this help and exit\n"
           "  -V, --version  show the version and exit\n";
}

bool IsOption(const wxString& argument)
{
    return argument.length() > 1 && argument[0] == '-';
}
