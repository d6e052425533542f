// The terminal window's commands that put the screen on paper or into a
// file, and the TUTOR colorization commands.
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/printdlg.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include "profiles/profile_settings.h"
#include "window/save_dialog_entry.h"
#include "window/screen_image_writer.h"
#include "window/screen_output.h"
#include "window/selection_commands.h"
#include "window/zemlo_frame.h"
#include "window/zemlo_printout.h"

namespace {
constexpr int kPreviewX = 100, kPreviewY = 100;
constexpr int kPreviewWidth = 600, kPreviewHeight = 650;
constexpr int kPreviewMinHeight = 300;
}  // namespace

wxImage ZemloFrame::ScreenImage()
{
    return DisplayBitmap().ConvertToImage();
}

wxImage ZemloFrame::PaperImage()
{
    wxImage image = ScreenImage();
    const RgbColor& paper = m_profile->background;
    InkOnPaper(image.GetData(), static_cast<size_t>(image.GetWidth()) * image.GetHeight(), paper.red, paper.green,
               paper.blue);
    return image;
}

std::unique_ptr<wxPrintout> ZemloFrame::MakePrintout()
{
    return std::make_unique<ZemloPrintout>([this] { return PaperImage(); });
}

void ZemloFrame::OnPrint(wxCommandEvent&)
{
    ScreenOutputSettings& shared = ScreenOutput();
    wxPrintDialogData dialogData(shared.print);
    dialogData.EnablePageNumbers(false);
    dialogData.EnableSelection(false);
    // There is one page; printers that take the range from here print it.
    dialogData.SetFromPage(1);
    dialogData.SetToPage(1);
    wxPrinter printer(&dialogData);
    std::unique_ptr<wxPrintout> printout = MakePrintout();
    if (printer.Print(this, printout.get(), true)) {
        shared.print = printer.GetPrintDialogData().GetPrintData();
        return;
    }
    if (wxPrinter::GetLastError() == wxPRINTER_ERROR)
        wxMessageBox(_("There was a problem printing.\nPerhaps your current printer is not set correctly?"),
                     _("Printing"), wxOK | wxICON_ERROR, this);
}

void ZemloFrame::OnPageSetup(wxCommandEvent&)
{
    ScreenOutputSettings& shared = ScreenOutput();
    shared.pageSetup.SetPrintData(shared.print);
    wxPageSetupDialog dialog(this, &shared.pageSetup);
    dialog.ShowModal();
    shared.print = dialog.GetPageSetupDialogData().GetPrintData();
    shared.pageSetup = dialog.GetPageSetupDialogData();
}

void ZemloFrame::OnPrintPreview(wxCommandEvent&)
{
    wxPrintDialogData dialogData(ScreenOutput().print);
    // The preview owns both printouts from here on.
    auto* preview = new wxPrintPreview(MakePrintout().release(), MakePrintout().release(), &dialogData);
    if (!preview->IsOk()) {
        delete preview;
        wxMessageBox(_("There was a problem previewing.\nPerhaps your current printer is not set correctly?"),
                     _("Previewing"), wxOK | wxICON_ERROR, this);
        return;
    }
    auto* frame = new wxPreviewFrame(preview, this, _("Zemlo Print Preview"), wxPoint(kPreviewX, kPreviewY),
                                     wxSize(kPreviewWidth, kPreviewHeight),
                                     wxDEFAULT_FRAME_STYLE | wxFRAME_FLOAT_ON_PARENT, "frame");
    // The terminal stays usable while the preview is open.
    frame->InitializeWithModality(wxPreviewFrame_NonModal);
    // GTK may first lay the frame out at a size that does not hold its
    // controls, and leave it squeezed to a strip: it never gets less than
    // what they and a page need.
    frame->SetMinClientSize(wxSize(frame->GetSizer()->GetMinSize().x, kPreviewMinHeight));
    frame->Centre(wxBOTH);
    frame->Show();
}

void ZemloFrame::OnSaveScreen(wxCommandEvent&)
{
    ScreenOutputSettings& shared = ScreenOutput();
    wxFileDialog dialog(this, _("Save screen to"), shared.saveDirectory, wxEmptyString, ScreenImageWildcard(),
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT, wxDefaultPosition, wxDefaultSize, "filedlg");
    SaveOnReturn(dialog);
    if (dialog.ShowModal() == wxID_CANCEL)
        return;
    const wxImage image = ScreenImage();
    shared.saveDirectory = wxFileName(dialog.GetPath()).GetPath();
    const wxString path = ScreenImagePath(dialog.GetPath(), static_cast<size_t>(dialog.GetFilterIndex()));
    wxString error;
    if (!WriteScreenImage(image, path, error))
        wxMessageBox(error, _("Error"), wxOK | wxICON_ERROR, this);
}

void ZemloFrame::OnColorize(wxCommandEvent& event)
{
    const auto& commands = ColorizationCommands();
    const size_t index = static_cast<size_t>(event.GetId() - IdColorizeFirst);
    if (index >= commands.size())
        return;
    for (int key : commands[index].keys)
        m_terminal.SendKey(key);
}

// --- selected text opened by the desktop -------------------------------------

// The desktop's opener gets the address as one argument of its own. The
// toolkit's browser launch would join it into a command line and split that
// again at spaces and quotes, so screen text could add arguments.
void ZemloFrame::OpenAddress(const wxString& address)
{
    wxString path, opener;
    if (wxGetEnv("PATH", &path) && wxFindFileInPath(&opener, path, "xdg-open")) {
        const wxScopedCharBuffer program = opener.utf8_str();
        const wxScopedCharBuffer argument = address.utf8_str();
        const char* argv[] = {program.data(), argument.data(), nullptr};
        wxExecute(argv, wxEXEC_ASYNC);
        return;
    }
    wxLaunchDefaultBrowser(address, wxBROWSER_NEW_WINDOW | wxBROWSER_NOBUSYCURSOR);
}

void ZemloFrame::OnExecuteUrl(wxCommandEvent&)
{
    const wxString text = GetSelectionText(true);
    wxString address;
    if (!WebAddressFromSelection(text, address)) {
        wxMessageBox(wxString::Format(_("Only web and mail addresses (http, https, mailto) are opened:\n%s"), text),
                     _("Execute URL"), wxOK | wxICON_INFORMATION, this);
        return;
    }
    OpenAddress(address);
}

void ZemloFrame::OnMailTo(wxCommandEvent&)
{
    OpenAddress(MailAddressFromSelection(GetSelectionText(false)));
}

void ZemloFrame::OnSearchThis(wxCommandEvent&)
{
    OpenAddress(SearchAddress(m_profile->SearchURL, GetSelectionText(true)));
}
