// Command-line arguments and connection dialog texts; see command_line.h.
#include "app/command_line.h"

#include <cstdlib>
#include <cstring>

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>

#include "net/zemlo_connection.h"
#include "profiles/profile_settings.h"

// Sorts start-up arguments and builds the texts that answer them or report a failed connection.
// StartOptionsOf scans the raw argv first, and InfoOptionText words its result before the toolkit
// starts. The remaining arguments are later classified one by one by extension, then resolved to a
// profile file or parsed together as a host form. The functions share no mutable state. This
// string is only marked for translation, so a caller wanting the translated text must look it up,
// as ProcessArguments does.
const char kUsageText[] = wxTRANSLATE("usage: zemlo [ hostname [ portnum [ termtype ]]]\n   or: zemlo [ filename.ppf ]\n");

namespace {
wxString ExtensionOf(const wxString& argument)
{
    // A dot before the last slash belongs to a directory: "/a.b/host" has no extension, while
    // "/a.b/work.PPF" gives "ppf".
    const size_t slash = argument.find_last_of("/\\");
    const size_t dot = argument.rfind('.');
    if (dot == wxString::npos || (slash != wxString::npos && dot < slash))
        return wxString();
    return argument.Mid(dot + 1).Lower();
}

long AtoI(const wxString& text)
{
    // Text that does not start with a number gives 0, so a port argument "abc" replaces the
    // default 5004 with 0.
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
    // A host name lands here through its last label: "host.example.org" has the extension "org".
    return ArgumentOther;
}

HostForm ParseHostForm(const wxArrayString& args)
{
    // Fields without an argument keep the defaults of HostForm: port 5004 and termtype -1.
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
    // The directory goes first, so that a dot in it cannot cut the name.
    const size_t slash = name.find_last_of("/\\");
    if (slash != wxString::npos)
        name = name.Mid(slash + 1);
    // Searches from the end, so only the last extension is dropped: "work.v2.ppf" gives "work.v2".
    const int dot = name.Find('.', true);
    return dot == wxNOT_FOUND ? name : name.Left(dot);
}

wxString ProfileArgumentFile(const wxString& argument)
{
    if (wxFileName(argument).HasVolume() || !wxFileName(argument).GetPath().empty())
        return argument;
    const wxString own = ProfileSettings::ProfileFileName(ProfileNameOfArgument(argument)).GetFullPath();
    if (!wxFileExists(own) && wxFileExists(argument))
        return argument;
    return own;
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
    return wxString::Format(_("\nFailed: %s:%ld"), host, port) + _("\n\nFor more information, see: ");
}

wxString NothingReadableText(const wxString& path, const std::string& firstLine)
{
    const wxString text = wxString::Format(_("Nothing in %s could be read as a trace."), path);
    if (firstLine.empty())
        return text + "\n" + _("The file holds no text.");
    // A line that is not UTF-8 is shown byte for byte.
    wxString line = wxString::FromUTF8(firstLine);
    // firstLine is not empty here, so an empty result means the UTF-8 conversion failed.
    if (line.empty())
        line = wxString::From8BitData(firstLine.data(), firstLine.size());
    return text + "\n" + wxString::Format(_("Its first line: %s"), line);
}

// Shared with ZemloApp::OnInit, which takes this option out of the arguments before they are
// processed.
const char kDialogOption[] = "--dialog";

namespace {
// The forms of the command line beyond the usage box's two.
const char kMoreForms[] =
    "   or: zemlo [ file.ppf | file.mte | file.trc ] ...\n"
    "   or: zemlo --dialog\n";
}  // namespace

StartOptions StartOptionsOf(int argc, const char* const* argv)
{
    StartOptions options;
    // The first option that sets info ends the scan: "--help --bogus" shows the help, "--bogus
    // --help" reports the unknown option. --dialog does not end it, so a later --help still
    // answers.
    for (int i = 1; i < argc && options.info == InfoNone; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0)
            options.info = InfoHelp;
        else if (std::strcmp(arg, "--version") == 0 || std::strcmp(arg, "-V") == 0)
            options.info = InfoVersion;
        else if (std::strcmp(arg, kDialogOption) == 0)
            options.dialog = true;
        else if (IsOption(wxString::FromUTF8(arg))) {
            options.info = InfoUnknown;
            options.unknownOption = arg;
        }
    }
    return options;
}

std::string InfoOptionText(const StartOptions& options, const char* version)
{
    switch (options.info) {
    case InfoNone: return std::string();
    case InfoVersion: return std::string("zemlo ") + version + "\n";
    case InfoUnknown:
        // The usage stays in English here, since main prints it before wxEntry sets up any
        // translation.
        return "zemlo: unknown option '" + options.unknownOption + "'\n" + kUsageText + kMoreForms +
               "Try 'zemlo --help' for more information.\n";
    case InfoHelp: break;
    }
    return std::string(kUsageText) + kMoreForms +
           "\n"
           "Opens a PLATO terminal window: connected to a host (classic port 5004,\n"
           "ASCII port 8005), for a profile (.ppf: a path, or a name in the profiles\n"
           "directory), booting a MicroTutor floppy image (.mte), or replaying a\n"
           "trace (.trc). Without arguments it opens the current profile when that\n"
           "is set to connect at start-up, and shows the connection dialog otherwise.\n"
           "\n"
           "  -h, --help     show this help and exit\n"
           "  -V, --version  show the version and exit\n"
           "      --dialog   show the connection dialog, also when the current profile\n"
           "                 connects at start-up (so does holding Shift)\n";
}

bool IsOption(const wxString& argument)
{
    // A lone "-" is not an option.
    return argument.length() > 1 && argument[0] == '-';
}
