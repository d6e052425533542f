// The terminal window's GSW recording command: "Save GSW Audio" chooses the
// file that the next piece of music is recorded to.
#include <wx/filedlg.h>
#include <wx/filename.h>

#include "sound/sound_file_format.h"
#include "window/screen_output_settings.h"
#include "window/zemlo_frame.h"

void ZemloFrame::EnableGswAudioSave(bool enabled)
{
    if (m_menuBar && m_menuBar->FindItem(IdSaveGswAudio)) m_menuBar->Enable(IdSaveGswAudio, enabled);
}

void ZemloFrame::OnSaveGswAudio(wxCommandEvent&)
{
    ScreenOutputSettings& shared = ScreenOutput();
    wxFileDialog dialog(this, _("Save GSW audio to"), shared.saveDirectory, wxEmptyString,
                        _("WAV files (*.wav)|*.wav|AIFF files (*.aiff)|*.aiff|AU files (*.au)|*.au"),
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT, wxDefaultPosition, wxDefaultSize, "filedlg");
    if (dialog.ShowModal() != wxID_OK) return;
    const wxString chosen = dialog.GetPath();
    shared.saveDirectory = wxFileName(chosen).GetPath();
    const std::string path = WithSoundFilterExtension(std::string(chosen.utf8_str()), dialog.GetFilterIndex());
    m_terminal.m_audioFormat = SoundFileFormatFor(path);
    // The connection hands the name to the sound library in the narrow
    // encoding of the file system.
    m_terminal.m_audioFile = std::string(wxString::FromUTF8(path).fn_str());
    m_terminal.PushConnectionSettings();
}
