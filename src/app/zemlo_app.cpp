// ZemloApp: start-up, command line, window list; see zemlo_app.h.
#include "app/zemlo_app.h"

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <wx/aboutdlg.h>
#include <wx/clipbrd.h>
#include <wx/fileconf.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/imagpng.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

#include "app/command_line.h"
#include "app/ui_language.h"
#include "app/window_icon.h"
#include "app/zemlo_conn_dialog.h"
#include "app/zemlo_pref_dialog.h"
#include "diagnostics/diagnostic_limit.h"
#include "diagnostics/one_line.h"
#include "engine/trace_file.h"
#include "net/host_connection.h"
#include "net/test_connection.h"
#include "profiles/profile_directory.h"
#include "profiles/profile_settings.h"
#include "sound/sound_engine.h"
#include "window/window_front.h"
#include "window/zemlo_frame.h"

wxIMPLEMENT_APP_NO_MAIN(ZemloApp);

namespace {
constexpr char kGdkGl[] = "GDK_GL";
bool g_gdkGlSetHere = false;

// Zemlo draws no OpenGL. Unless told otherwise, the toolkit of the first
// GTK program on a display loads the GL driver only to choose a visual (on
// a machine without a GPU, Mesa's software renderer with LLVM: 50 MB
// resident and 100-200 ms). A user's own GDK_GL stays as it is.
void SkipToolkitGl()
{
    g_gdkGlSetHere = std::getenv(kGdkGl) == nullptr && setenv(kGdkGl, "disable", 0) == 0;
}

// Once the toolkit has started, so that programs run from Zemlo (ShellFirst,
// the browser) get the environment the user gave it.
void RestoreToolkitGl()
{
    if (g_gdkGlSetHere)
        unsetenv(kGdkGl);
    g_gdkGlSetHere = false;
}

// A failed toolkit assertion in a release build is a line on standard error
// and the program carries on: the toolkit's own box would end the process
// (with SIGTRAP) once closed, taking every window with it.
void LogToolkitAssertion(const wxString& file, int line, const wxString& function, const wxString& condition,
                         const wxString& message)
{
    static DiagnosticLimit assertions("toolkit assertion", stderr);
    assertions.Print("toolkit assertion %s failed in %s() at %s:%d: %s\n", condition.utf8_str().data(),
                     function.utf8_str().data(), file.utf8_str().data(), line,
                     OneLine(message.utf8_string(), kDiagnosticValueCharacters).c_str());
}
}  // namespace

// --help, --version and unknown options answer without a display.
int main(int argc, char** argv)
{
    const StartOptions options = StartOptionsOf(argc, argv);
    if (options.info == InfoUnknown) {
        std::fputs(InfoOptionText(options, ZEMLO_VERSION).c_str(), stderr);
        return kUnknownOptionStatus;
    }
    if (options.info != InfoNone) {
        std::fputs(InfoOptionText(options, ZEMLO_VERSION).c_str(), stdout);
        return 0;
    }
    SkipToolkitGl();
#ifdef NDEBUG
    wxSetAssertHandler(LogToolkitAssertion);
#endif
    // Diagnostic lines reach a log file as they happen, not when a buffer
    // fills or the program ends normally.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    return wxEntry(argc, argv);
}

namespace {
constexpr char kCurProfileKey[] = "curProfile";
constexpr char kKeyPaletteKey[] = "keyPalette";

void ErrorBox(const wxString& text)
{
    wxMessageBox(text, _("Error"), wxOK | wxICON_ERROR | wxCENTRE);
}

// Every host connection plays its GSW music through the process's sound engine.
std::unique_ptr<ZemloHostConnection> NewHostConnection(const wxString& host, long port)
{
    auto connection = std::make_unique<ZemloHostConnection>(std::string(host.utf8_str()), static_cast<int>(port));
    connection->SetGswSink(&ProcessSoundEngine());
    return connection;
}

// A file argument must be there and readable; otherwise the user is told
// which file, and why, instead of the argument being dropped unseen.
bool ReadableOrReported(const wxString& path, const wxString& what)
{
    FILE* file = std::fopen(path.fn_str(), "rb");
    if (file) {
        std::fclose(file);
        return true;
    }
    const int error = errno;
    ErrorBox(what + path + ":\n" + wxSysErrorMsgStr(error));
    return false;
}
}  // namespace

wxBEGIN_EVENT_TABLE(ZemloApp, wxApp)
    EVT_MENU(wxID_NEW, ZemloApp::OnNewWindow)
    EVT_MENU(wxID_EXIT, ZemloApp::OnExitCommand)
    EVT_MENU(wxID_ABOUT, ZemloApp::OnAbout)
    EVT_MENU(wxID_PREFERENCES, ZemloApp::OnEditProfiles)
    EVT_MENU(IdHelpKeyboard, ZemloApp::OnHelpKeyboard)
    EVT_MENU(IdHelpIndex, ZemloApp::OnHelpIndex)
wxEND_EVENT_TABLE()

bool ZemloApp::OnInit()
{
    RestoreToolkitGl();
    SetAppName("Zemlo");
    SetExitOnFrameDelete(false);
    wxStandardPaths::Get().SetFileLayout(wxStandardPaths::FileLayout_XDG);

    char traceName[24];
    std::snprintf(traceName, sizeof traceName, "zemlo%d.trc", static_cast<int>(wxGetProcessId()));
    m_traceFileName = traceName;
    TraceFile::Instance().SetFileName(m_traceFileName);
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    m_screenOutput = std::make_unique<ScreenOutputSettings>();

    InitLocale();
    // Every window draws through raw access to its bitmaps: without it no
    // window can be built, so the program says so and ends before trying.
    if (!ProbePixelLayout(m_pixelLayout)) {
        std::fputs("no raw bitmap access\n", stdout);
        ErrorBox(_("No raw access to bitmap pixels: the terminal display cannot be drawn."));
        m_noRawBitmap = true;
        return true;
    }

    OpenConfig();
    SetUpDirectories();
    m_curProfile = m_config->Read(kCurProfileKey, wxString());
    if (m_curProfile == " Current ")
        m_curProfile.clear();

    // PNG for images copied to the clipboard, which the toolkit hands over
    // as PNG; Save Screen adds the encoders it uses when it first needs them.
    wxImage::AddHandler(new wxPNGHandler);
    LoadWindowIcon();

    wxArrayString args;
    bool dialogAsked = false;
    for (int i = 1; i < argc; ++i) {
        if (argv[i] == kDialogOption)
            dialogAsked = true;
        else
            args.Add(argv[i]);
    }
    // Without arguments the current profile opens at once when it connects
    // at start-up, unless the user asks for the dialog (--dialog, or Shift
    // held while the program starts).
    if (dialogAsked || (args.empty() && wxGetKeyState(WXK_SHIFT)))
        ShowConnectDialog();
    if (!args.empty() || !m_connDialog)
        ProcessArguments(args);
    return true;
}

int ZemloApp::OnRun()
{
    return m_noRawBitmap ? 1 : wxApp::OnRun();
}

int ZemloApp::OnExit()
{
    if (wxTheClipboard->Open()) {
        wxTheClipboard->Flush();
        wxTheClipboard->Close();
    }
    if (m_config)
        m_config->Flush();
    wxConfigBase::Set(nullptr);
    m_config.reset();
    return 0;
}

void ZemloApp::InitLocale()
{
    // Without a language asked for, the texts stay as written, and only the
    // C library's locale is taken from the environment, as the toolkit's
    // locale would have done.
    if (!EnvironmentAsksForLanguage([](const char* name) -> const char* { return std::getenv(name); })) {
        std::setlocale(LC_ALL, "");
        return;
    }
    // A system language without locale data is not worth a message box.
    wxLogNull quiet;
    m_locale = std::make_unique<wxLocale>();
    m_locale->Init(wxLANGUAGE_DEFAULT, wxLOCALE_LOAD_DEFAULT);
    wxLocale::AddCatalogLookupPathPrefix(ZEMLO_LOCALE_DIR);
    wxLocale::AddCatalogLookupPathPrefix(ZEMLO_BUILD_LOCALE_DIR);
    // The prefix the program runs under: a package installs under /usr.
    wxLocale::AddCatalogLookupPathPrefix(wxStandardPaths::Get().GetInstallPrefix() + "/share/locale");
    m_locale->AddCatalog("zemlo");
}

// Without a language the texts run left to right, as the C locale's do;
// the toolkit would first build its table of every language it knows (a
// quarter of a megabyte, kept) only to find that out.
wxLayoutDirection ZemloApp::GetLayoutDirection() const
{
    return m_locale ? wxApp::GetLayoutDirection() : wxLayout_LeftToRight;
}

// The per-user store: $XDG_CONFIG_HOME/zemlo/zemlo.conf (~/.config when the
// variable is unset or not an absolute path); the directory is created so
// that the first write succeeds.
void ZemloApp::OpenConfig()
{
    wxString base;
    if (!wxGetEnv("XDG_CONFIG_HOME", &base) || !wxIsAbsolutePath(base))
        base = wxGetHomeDir() + "/.config";
    const wxFileName file(base + "/zemlo", "zemlo.conf");
    file.Mkdir(wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    m_config = std::make_unique<wxFileConfig>("Zemlo", wxEmptyString, file.GetFullPath(), wxEmptyString,
                                              wxCONFIG_USE_LOCAL_FILE);
    // The windows find it here too (their ShellFirst answers); the
    // application keeps ownership.
    wxConfigBase::Set(m_config.get());
}

// The icon "zemlo_32", from the pixels built into the program.
void ZemloApp::LoadWindowIcon()
{
    constexpr int pixels = kWindowIconSize * kWindowIconSize;
    // The image owns and frees what it is given.
    auto* rgb = static_cast<unsigned char*>(std::malloc(pixels * 3));
    auto* alpha = static_cast<unsigned char*>(std::malloc(pixels));
    for (int i = 0; i < pixels; ++i) {
        std::copy_n(kWindowIconPixels + 4 * i, 3, rgb + 3 * i);
        alpha[i] = kWindowIconPixels[4 * i + 3];
    }
    const wxImage image(kWindowIconSize, kWindowIconSize, rgb, alpha);
    m_windowIcon.CopyFromBitmap(wxBitmap(image));
}

void ZemloApp::SetUpDirectories()
{
    m_resourceDir = wxStandardPaths::Get().GetResourcesDir();
    m_profileDir = DefaultProfileDirectory();
    SetProfileDirectory(m_profileDir);
    if (!CreateProfileDirectory()) {
        const int error = errno;
        m_profileDirReported = true;
        ErrorBox(_("Error creating application data directory ") + m_profileDir + ":\n" + wxSysErrorMsgStr(error));
    }
}

void ZemloApp::ProfileSaveFailed(const ProfileSaveResult& result)
{
    if (m_profileDirReported)
        return;
    m_profileDirReported = true;
    ErrorBox(wxString::Format(_("Profiles cannot be saved in the directory %s:\n%s"), m_profileDir,
                              wxSysErrorMsgStr(static_cast<unsigned long>(result.error))));
}

void ZemloApp::ProcessArguments(const wxArrayString& args)
{
    if (args.empty() && !m_curProfile.empty()) {
        auto profile = std::make_unique<ProfileSettings>(m_curProfile, true);
        if (profile->m_valid && profile->autoconnect)
            DoConnect(std::move(profile));
    }
    for (size_t i = 0; i < args.size(); ++i) {
        const wxString& arg = args[i];
        const ArgumentKind kind = KindOfArgument(arg);
        if (kind == ArgumentProfile) {
            const wxString file = ProfileArgumentFile(arg);
            if (!ReadableOrReported(file, _("Error opening profile file ")))
                continue;
            auto profile = std::make_unique<ProfileSettings>(ProfileNameOfArgument(arg), false);
            if (profile->LoadProfileFrom(file))
                DoConnect(std::move(profile));
        } else if (kind == ArgumentFloppy) {
            if (!ReadableOrReported(arg, _("Error opening floppy image file ")))
                continue;
            auto profile = std::make_unique<ProfileSettings>();
            profile->MTUTORBOOT = true;
            profile->FLOPPY0M = true;
            profile->FLOPPY0NAM = arg;
            DoConnect(std::move(profile));
        } else if (kind == ArgumentTestFile) {
            OpenTestFile(arg);
        } else if (i == 0) {
            OpenHostForm(args);
            break;
        } else {
            wxMessageBox(wxGetTranslation(kUsageText), _("Usage"), wxOK | wxICON_ERROR | wxCENTRE);
            break;
        }
    }
    if (!m_firstFrame)
        ShowConnectDialog();
}

void ZemloApp::OpenTestFile(const wxString& path)
{
    FILE* file = std::fopen(path.fn_str(), "r");
    if (!file) {
        const int error = errno;
        ErrorBox(_("Error opening test data file ") + path + ":\n" + wxSysErrorMsgStr(error));
        return;
    }
    auto connection = std::make_unique<ZemloTestConnection>(file);
    std::string firstLine;
    if (!connection->HasWords(firstLine)) {
        ErrorBox(NothingReadableText(path, firstLine));
        return;
    }
    m_traceFileName.clear();
    TraceFile::Instance().SetFileName(m_traceFileName);
    ZemloFrame* frame = OpenWindow(_("Test: ") + path, std::make_unique<ProfileSettings>(), std::move(connection));
    frame->Terminal().SetTracing(true);
    frame->Terminal().m_asciiPlainPhase = false;
}

void ZemloApp::OpenHostForm(const wxArrayString& args)
{
    const HostForm form = ParseHostForm(args);
    auto profile = std::make_unique<ProfileSettings>();
    profile->host = form.host;
    profile->port = form.port;
    profile->termtype = form.termtype;
    auto connection = NewHostConnection(form.host, form.port);
    OpenWindow("Zemlo", std::move(profile), std::move(connection));
}

void ZemloApp::DoConnect(std::unique_ptr<ProfileSettings> profile)
{
    // A profile read from elsewhere is not among the profiles yet: the
    // profile editor offers it for saving, and it becomes current then.
    if (profile->IsFromElsewhere())
        m_outsideProfile = std::make_unique<ProfileSettings>(*profile);
    else if (!profile->m_profileName.empty())
        m_curProfile = profile->m_profileName;
    m_config->Write(kCurProfileKey, m_curProfile);
    m_config->Flush();
    switch (profile->ProfileKind()) {
    case ProfileHost: {
        auto connection = NewHostConnection(profile->host, profile->port);
        OpenWindow("Zemlo", std::move(profile), std::move(connection));
        break;
    }
    case ProfileLocal:
        OpenWindow("Zemlo local", std::move(profile), std::make_unique<ZemloLocalConnection>());
        break;
    default:
        std::fputs("Unexpected profile state\n", stdout);
        break;
    }
}

ZemloFrame* ZemloApp::OpenWindow(const wxString& title, std::unique_ptr<ProfileSettings> profile,
                                 std::unique_ptr<ZemloConnection> connection)
{
    return new ZemloFrame(*this, title, std::move(profile), std::move(connection));
}

int ZemloApp::ShowConnectionFailure(wxWindow* parent, int code, const wxString& text, const ProfileSettings& profile)
{
    ZemloConnFailDialog dialog(parent, wxID_ANY, text, wxDefaultPosition, wxSize(320, 140), code, profile);
    dialog.CentreOnScreen();
    return dialog.ShowModal();
}

bool ZemloApp::KeyPaletteShown() const
{
    return m_config->ReadBool(kKeyPaletteKey, false);
}

void ZemloApp::SetKeyPaletteShown(bool shown)
{
    m_config->Write(kKeyPaletteKey, shown);
    m_config->Flush();
}

void ZemloApp::ShowConnectDialog()
{
    if (!m_connDialog) {
        m_connDialog = new ZemloConnDialog(*this, nullptr, wxID_ANY, _("Open a new terminal window"),
                                           wxDefaultPosition, wxSize(450, 355));
        StackAsOrdinaryWindow(*m_connDialog);
    }
    m_connDialog->CentreOnScreen();
    BringToFront(*m_connDialog);
}

void ZemloApp::ConnDialogGone()
{
    m_connDialog = nullptr;
    WindowGone();
}

void ZemloApp::ShowProfileEditor(ZemloConnDialog* connDialog)
{
    if (m_prefDialog && connDialog)
        return;
    if (!m_prefDialog) {
        m_prefDialog = new ZemloPrefDialog(*this, connDialog, wxID_ANY, _("Profile Editor"), wxDefaultPosition,
                                           connDialog ? wxSize(481, 575) : wxSize(500, 575));
        if (!connDialog)
            StackAsOrdinaryWindow(*m_prefDialog);
    }
    m_prefDialog->CentreOnScreen();
    BringToFront(*m_prefDialog);
}

void ZemloApp::ShowSessionSettings(ZemloFrame* frame)
{
    if (m_sessionDialog)
        return;
    m_sessionDialog = new ZemloPrefDialog(*this, frame, wxID_ANY, _("Session Settings..."), wxDefaultPosition,
                                          wxSize(470, 475), frame->Profile());
    // Beside the window, so the display its colours change stays in view.
    m_sessionDialog->Move(frame->BesidePosition(m_sessionDialog->GetSize()));
    BringToFront(*m_sessionDialog);
}

void ZemloApp::OutsideProfileSaved(const wxString& name)
{
    m_outsideProfile.reset();
    m_curProfile = name;
    m_config->Write(kCurProfileKey, m_curProfile);
    m_config->Flush();
}

void ZemloApp::PrefDialogGone(ZemloPrefDialog* dialog)
{
    if (m_prefDialog == dialog)
        m_prefDialog = nullptr;
    if (m_sessionDialog == dialog)
        m_sessionDialog = nullptr;
}

void ZemloApp::OnEditProfiles(wxCommandEvent&)
{
    ShowProfileEditor();
}

void ZemloApp::CloseAllWindows()
{
    ZemloFrame* frame = m_firstFrame;
    while (frame) {
        ZemloFrame* next = frame->m_next;
        frame->Close(true);
        frame = next;
    }
    if (m_connDialog)
        m_connDialog->Close(true);
}

void ZemloApp::WindowGone()
{
    if (!m_firstFrame && !m_helpFrame && !m_connDialog)
        ExitMainLoop();
}

// "zemlohelp.mte" in the resources directory, under the install prefix, or
// in the build tree when the program runs from there.
wxString ZemloApp::HelpImagePath() const
{
    const wxString places[] = {m_resourceDir, ZEMLO_INSTALL_DATA_DIR, ZEMLO_BUILD_DATA_DIR};
    for (const wxString& place : places) {
        const wxString path = place + "/zemlohelp.mte";
        if (wxFileExists(path))
            return path;
    }
    return m_resourceDir + "/zemlohelp.mte";
}

void ZemloApp::ShowHelp(int topic)
{
    if (!m_helpFrame) {
        auto profile = std::make_unique<ProfileSettings>();
        profile->UseAccel = true;
        profile->FLOPPY0M = true;
        profile->m_helpWindow = true;
        if (wxWindow* top = GetTopWindow()) {
            profile->restorex = top->GetPosition().x;
            profile->restorey = top->GetPosition().y;
        }
        m_helpFrame = OpenWindow(_("Zemlo help"), std::move(profile), std::make_unique<ZemloLocalConnection>());
        LoadHelpImageOnce(std::string(HelpImagePath().fn_str()));
        m_helpFrame->CentreOnScreen();
    }
    m_helpFrame->Terminal().UseHelpImage(topic);
    m_helpFrame->Terminal().m_bootRequest = true;
    BringToFront(*m_helpFrame);
    wxWakeUpIdle();
}

void ZemloApp::OnHelpKeyboard(wxCommandEvent&)
{
    ShowHelp(1);
}

void ZemloApp::OnHelpIndex(wxCommandEvent&)
{
    ShowHelp(0);
}

void ZemloApp::LinkWindow(ZemloFrame* frame)
{
    frame->m_prev = nullptr;
    frame->m_next = m_firstFrame;
    if (m_firstFrame)
        m_firstFrame->m_prev = frame;
    m_firstFrame = frame;
}

void ZemloApp::UnlinkWindow(ZemloFrame* frame)
{
    if (m_helpFrame == frame)
        m_helpFrame = nullptr;
    if (frame->m_prev)
        frame->m_prev->m_next = frame->m_next;
    else if (m_firstFrame == frame)
        m_firstFrame = frame->m_next;
    if (frame->m_next)
        frame->m_next->m_prev = frame->m_prev;
    frame->m_next = frame->m_prev = nullptr;
}

void ZemloApp::OnNewWindow(wxCommandEvent&)
{
    ShowConnectDialog();
}

void ZemloApp::OnExitCommand(wxCommandEvent&)
{
    CloseAllWindows();
}

void ZemloApp::OnAbout(wxCommandEvent&)
{
    ShowAbout();
}

void ZemloApp::ShowAbout()
{
    wxAboutDialogInfo info;
    info.SetName(_("Zemlo"));
    info.SetVersion(ZEMLO_VERSION);
    info.SetDescription(wxString::Format(_("A PLATO terminal emulator.\nBuilt with %s on %s."), wxVERSION_STRING,
                                         __DATE__));
    info.SetCopyright(_("Copyright 2026 Zemlo developers\nFree software under the GNU General Public License, "
                        "version 3 or later"));
    info.SetLicence(_("Zemlo is free software: you can redistribute it and/or modify it under the terms of the GNU "
                      "General Public License as published by the Free Software Foundation, either version 3 of the "
                      "License, or (at your option) any later version.\n\nZemlo is distributed in the hope that it "
                      "will be useful, but WITHOUT ANY WARRANTY; without even the implied warranty of "
                      "MERCHANTABILITY or FITNESS FOR A PARTICULAR PURPOSE. See the GNU General Public License for "
                      "more details."));
    info.AddDeveloper(_("The Zemlo developers"));
    info.AddArtist(_("The Zemlo developers"));
    wxAboutBox(info);
}
