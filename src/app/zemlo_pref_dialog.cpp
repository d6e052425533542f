// The preferences dialog; see zemlo_pref_dialog.h.
#include "app/zemlo_pref_dialog.h"

#include <cerrno>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/colordlg.h>
#include <wx/combobox.h>
#include <wx/config.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/radiobox.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/validate.h>

#include "app/dialog_host.h"
#include "app/profile_list.h"
#include "app/zemlo_conn_dialog.h"
#include "diagnostics/one_line.h"
#include "profiles/profile_consent.h"
#include "window/accessible_name.h"
#include "window/wx_colour.h"
#include "window/zemlo_frame.h"

namespace {

// Edits a profile in a model through notebook pages whose controls are built from the
// kPrefControls table. The dialog works either as an editor of saved profiles or as the settings
// of one terminal window, depending on the constructor. A control's id is its table index plus
// IdControlFirst, which leads an event back to its entry and so to the model's key; ShowProfile
// copies values the other way. While m_ready is false, text events are not taken as edits. Save
// and SaveAs write the profile file, Apply hands the settings to the terminal window, and closing
// goes through Finish, which informs the host.
enum {
    IdProfileList = 100,
    IdLoad,
    IdDelete,
    IdSaveAs,
    IdProfileName,
    IdDefaults,
    IdControlFirst = 1000,  // + index in kPrefControls
};
constexpr int kBorder = 5;
const wxSize kProfileListSize(400, 150);
constexpr int kColourButtonWidth = 25;
// Compared with the translated label: 24 characters still fit beside the field, 25 put the label
// above it.
constexpr size_t kLongLabel = 24;
constexpr int kStatusWrapWidth = 270;
// Shown on a colour button only until ShowControl gives it the model's colour.
const RgbColor kUnfilledColour = RgbColor::Of(255, 128, 0);

// Maps id 1003 to entry 3, while IdSaveAs (103) gives -897 and so null. Event handlers rely on
// that null to tell table controls from the dialog's fixed ones. Keys of m_controlWindows were
// made from table indexes, so code that walks that map uses the result without a test.
const PrefControl* ControlOfId(int id)
{
    const int index = id - IdControlFirst;
    return index >= 0 && index < static_cast<int>(kPrefControls.size()) ? &kPrefControls[index] : nullptr;
}

// Lets only what can still become a number within the key's range be typed
// into a numeric field; control keys pass.
class NumberValidator : public wxValidator {
public:
    explicit NumberValidator(const ProfileKeyRange& range) : m_range(range) { Bind(wxEVT_CHAR, &NumberValidator::OnChar, this); }
    // A window keeps a clone of the validator it is given. Going through the constructor binds the
    // clone's own OnChar to the clone.
    wxObject* Clone() const override { return new NumberValidator(m_range); }
    // The transfers do nothing but report success: values reach the fields through ShowControl and
    // the model through OnTextChange. Whether a number is complete is checked by
    // NumberFieldsComplete, not by Validate.
    bool TransferToWindow() override { return true; }
    bool TransferFromWindow() override { return true; }
    bool Validate(wxWindow*) override { return true; }

private:
    void OnChar(wxKeyEvent& event)
    {
        const int key = event.GetUnicodeKey();
        auto* entry = dynamic_cast<wxTextEntry*>(GetWindow());
        // Keys without a character, such as the arrows, give WXK_NONE. They and the control
        // characters are passed on so that moving, deleting and shortcuts keep working.
        if (key == WXK_NONE || key < WXK_SPACE || key == WXK_DELETE || !entry) {
            event.Skip();
            return;
        }
        long from = 0, to = 0;
        entry->GetSelection(&from, &to);
        wxString text = entry->GetValue();
        // Builds the text as it would be after the key: "8005" with positions 1 to 3 selected and
        // 7 typed becomes "875". With nothing selected, from equals to and the character is simply
        // inserted.
        text.replace(from, to - from, wxString(wxUniChar(key)));
        // Without Skip() the key never reaches the field. Text that comes in without typing, such
        // as a paste from a menu, does not pass here, so the fields are checked again before
        // saving or applying.
        if (IsNumberPrefix(m_range, text))
            event.Skip();
        else if (!wxValidator::IsSilent())
            wxBell();
    }

    ProfileKeyRange m_range;
};

}  // namespace

// The wxID_ANY entries send the events of table controls and fixed controls to the same handlers,
// which must sort them by id.
wxBEGIN_EVENT_TABLE(ZemloPrefDialog, wxDialog)
    EVT_BUTTON(wxID_ANY, ZemloPrefDialog::OnButton)
    EVT_CHECKBOX(wxID_ANY, ZemloPrefDialog::OnCheckBox)
    EVT_TEXT(wxID_ANY, ZemloPrefDialog::OnTextChange)
    EVT_RADIOBOX(wxID_ANY, ZemloPrefDialog::OnZoomChoice)
    EVT_LISTBOX(IdProfileList, ZemloPrefDialog::OnProfileSelect)
    EVT_LISTBOX_DCLICK(IdProfileList, ZemloPrefDialog::OnProfileActivate)
    EVT_NOTEBOOK_PAGE_CHANGED(wxID_ANY, ZemloPrefDialog::OnPageChanged)
    EVT_CLOSE(ZemloPrefDialog::OnDialogClose)
wxEND_EVENT_TABLE()

ZemloPrefDialog::ZemloPrefDialog(DialogHost& host, ZemloConnDialog* connDialog, wxWindowID id, const wxString& title,
                                 const wxPoint& position, const wxSize& size)
    : wxDialog(connDialog, id, title, position, size),
      m_host(host),
      m_model(PrefUse::Editor, ProfileSettings()),
      m_connDialog(connDialog)
{
    BuildDialog();
    m_profileList->FillProfileList(m_host.CurProfile());
    // A profile opened from elsewhere is offered for saving, unless the
    // connection dialog asks for the profile selected there.
    const ProfileSettings* outside = m_host.OutsideProfile();
    if (outside && !(connDialog && connDialog->HasSelectedProfile()))
        ShowOutsideProfile(*outside);
    else
        LoadSelectedProfile(m_profileList->GetSelection());
    // Set only after the first profile is in the model. While it is false, LoadSelectedProfile
    // does not take its shortcut for a name that is already loaded, and text events are ignored.
    m_ready = true;
    ShowProfile();
    // Must come before UpdateDialogTitle, which reads Modified() for both the title and the Save
    // button.
    m_model.MarkSaved();
    UpdateDialogTitle();
}

// The frame is both the window parent and the target of Apply. The model starts from the given
// settings, so there is no profile list to fill and nothing to load.
ZemloPrefDialog::ZemloPrefDialog(DialogHost& host, ZemloFrame* frame, wxWindowID id, const wxString& title,
                                 const wxPoint& position, const wxSize& size, const ProfileSettings& profile)
    : wxDialog(frame, id, title, position, size), m_host(host), m_model(PrefUse::Session, profile), m_frame(frame)
{
    BuildDialog();
    m_ready = true;
    ShowProfile();
    UpdateDialogTitle();
}

ZemloPrefDialog::~ZemloPrefDialog()
{
    // Finish has already made this call after a normal close. Repeating it here covers a dialog
    // destroyed together with its parent window, so the host must accept being told twice.
    m_host.PrefDialogGone(this);
}

void ZemloPrefDialog::BuildDialog()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    m_notebook = new wxNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxNB_TOP);
    for (PrefPage page : PagesOf(m_model.Use())) {
        wxWindow* panel = page == PrefPage::Profiles ? BuildProfilesPage(m_notebook) : new wxScrolledWindow(m_notebook);
        // The Profiles page is complete at once and is recorded as filled. The others start as
        // empty scrolled windows, the type FillPage casts them to.
        m_pages.push_back({page, panel, page == PrefPage::Profiles});
        m_notebook->AddPage(panel, wxGetTranslation(PageTitle(page)));
    }
    // The page shown first must not wait for a page change to get its controls. If it is the
    // Profiles page, it is already marked filled and this does nothing.
    FillPage(0);
    top->Add(m_notebook, 1, wxEXPAND | wxALL, kBorder);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_CONTEXT_HELP, _("Help")), 0, wxALL, kBorder);
    m_okButton = new wxButton(this, wxID_OK, EditorMode() ? _("Save") : _("Apply"));
    buttons->Add(m_okButton, 0, wxALL, kBorder);
    buttons->Add(new wxButton(this, wxID_CANCEL, _("Cancel")), 0, wxALL, kBorder);
    buttons->Add(new wxButton(this, IdDefaults, _("Defaults")), 0, wxALL, kBorder);
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, kBorder);
    SetSizer(top);
    Layout();
    m_okButton->SetDefault();
}

wxWindow* ZemloPrefDialog::BuildProfilesPage(wxNotebook* notebook)
{
    auto* page = new wxScrolledWindow(notebook, wxID_ANY);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(page, wxID_ANY, _("Use this page to manage your connection preference profiles.")), 0,
               wxALL, kBorder);
    m_profileList = new ProfileList(page, IdProfileList);
    // GTK puts the list on the screen at its first size before the page is
    // laid out; at the toolkit's tiny default its scroll bars do not fit
    // and GTK complains.
    m_profileList->SetSize(kProfileListSize);
    sizer->Add(m_profileList, 1, wxEXPAND | wxALL, kBorder);
    sizer->Add(new wxStaticText(page, wxID_ANY, _("Select a profile above, then click a button below.")), 0, wxALL,
               kBorder);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxButton(page, IdLoad, _("Load")), 0, wxALL, kBorder);
    row->Add(new wxButton(page, IdDelete, _("Delete")), 0, wxALL, kBorder);
    m_statusText = new wxStaticText(page, wxID_ANY, wxString());
    row->Add(m_statusText, 1, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    sizer->Add(row, 0, wxEXPAND);
    sizer->Add(new wxStaticText(page, wxID_ANY, _("Or, enter the name of a new profile below and click Save As.")), 0,
               wxALL, kBorder);
    auto* nameRow = new wxBoxSizer(wxHORIZONTAL);
    nameRow->Add(new wxStaticText(page, wxID_ANY, _("Profile")), 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    m_nameField = new wxTextCtrl(page, IdProfileName);
    SetAccessibleName(m_nameField, _("Profile"));
    nameRow->Add(m_nameField, 1, wxALL, kBorder);
    m_saveAsButton = new wxButton(page, IdSaveAs, _("Save As"));
    // OnTextChange enables it as soon as the name field holds some text.
    m_saveAsButton->Disable();
    nameRow->Add(m_saveAsButton, 0, wxALL, kBorder);
    sizer->Add(nameRow, 0, wxEXPAND);
    page->SetSizer(sizer);
    page->SetScrollRate(kBorder, kBorder);
    return page;
}

// A page gets its controls when it is first shown: building all of them at
// once would make the dialog slow to open.
void ZemloPrefDialog::FillPage(size_t index)
{
    // Makes repeated calls harmless: coming back to a page must not build a second set of
    // controls.
    if (index >= m_pages.size() || m_pages[index].filled)
        return;
    PageWindow& page = m_pages[index];
    page.filled = true;
    auto* panel = static_cast<wxScrolledWindow*>(page.window);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    std::vector<int> added;
    for (size_t i = 0; i < kPrefControls.size(); ++i) {
        const PrefControl& control = kPrefControls[i];
        if (control.page == page.page && ControlShown(control, m_model.Use())) {
            const int id = IdControlFirst + static_cast<int>(i);
            AddControl(panel, sizer, control, id);
            added.push_back(id);
        }
    }
    panel->SetSizer(sizer);
    panel->SetScrollRate(kBorder, kBorder);
    panel->Layout();
    // The earlier value is put back rather than true, because the first page is filled during
    // construction, before the dialog is ready.
    const bool ready = m_ready;
    m_ready = false;
    // The new controls take their values from the model, so a page opened late shows the current
    // profile, not the one the dialog started with. Notes have no entry in m_controlWindows, hence
    // the count() test.
    for (int id : added)
        if (m_controlWindows.count(id))
            ShowControl(*ControlOfId(id), m_controlWindows[id]);
    m_ready = ready;
}

void ZemloPrefDialog::OnPageChanged(wxBookCtrlEvent& event)
{
    if (event.GetSelection() >= 0)
        FillPage(static_cast<size_t>(event.GetSelection()));
    event.Skip();
}

void ZemloPrefDialog::AddControl(wxWindow* page, wxSizer* sizer, const PrefControl& control, int id)
{
    const wxString label = wxGetTranslation(control.label);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto addLabel = [&] { row->Add(new wxStaticText(page, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder); };
    auto addUnit = [&] {
        if (control.unit)
            row->Add(new wxStaticText(page, wxID_ANY, wxGetTranslation(control.unit)), 0,
                     wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    };
    const wxSize fieldSize(control.width > 0 ? control.width : -1, -1);
    wxWindow* shown = nullptr;
    // The window stored in `shown` must be of the type that ShowControl casts to for the same
    // kind, so the two switches have to be changed together.
    switch (control.kind) {
    case PrefControlKind::Note:
        sizer->Add(new wxStaticText(page, wxID_ANY, label), 0, wxALL, kBorder);
        return;
    case PrefControlKind::Check:
        shown = new wxCheckBox(page, id, label);
        row->Add(shown, 0, wxALL, kBorder);
        break;
    case PrefControlKind::Colour: {
        auto* button = new wxButton(page, id, wxString(), wxDefaultPosition, wxSize(kColourButtonWidth, -1));
        button->SetBackgroundColour(ToColour(kUnfilledColour));
        shown = button;
        row->Add(button, 0, wxALL, kBorder);
        addLabel();
        break;
    }
    case PrefControlKind::Text:
        // A long label goes above its field, leaving the field the width.
        if (label.length() > kLongLabel) {
            sizer->Add(new wxStaticText(page, wxID_ANY, label), 0, wxLEFT | wxRIGHT | wxTOP, kBorder);
        } else {
            addLabel();
        }
        shown = new wxTextCtrl(page, id);
        row->Add(shown, 1, wxALL, kBorder);
        break;
    case PrefControlKind::Number:
        addLabel();
        // The range pointer is used directly, so a Number or NumberCombo entry in kPrefControls
        // needs a key that FindProfileKeyRange knows.
        shown = new wxTextCtrl(page, id, wxString(), wxDefaultPosition, fieldSize, 0,
                               NumberValidator(*FindProfileKeyRange(control.key)));
        row->Add(shown, 0, wxALL, kBorder);
        addUnit();
        break;
    case PrefControlKind::NumberCombo: {
        wxArrayString choices;
        // Unused places in the choices array are null and are left out. At least one real choice
        // is needed, since choices[0] becomes the first text of the box.
        for (const char* choice : control.choices)
            if (choice)
                choices.Add(choice);
        addLabel();
        auto* combo = new wxComboBox(page, id, choices[0], wxDefaultPosition, wxDefaultSize, choices, wxCB_DROPDOWN,
                                     NumberValidator(*FindProfileKeyRange(control.key)));
        // The width is that of the text; the drop-down button, about as
        // wide as the box is high, comes on top so the number stays legible.
        if (control.width > 0)
            combo->SetInitialSize(wxSize(control.width + combo->GetBestSize().y, -1));
        shown = combo;
        row->Add(shown, 0, wxALL, kBorder);
        addUnit();
        break;
    }
    case PrefControlKind::Zoom: {
        wxArrayString choices;
        for (const char* choice : kZoomChoices)
            choices.Add(wxGetTranslation(choice));
        shown = new wxRadioBox(page, id, label, wxDefaultPosition, wxDefaultSize, choices, 1, wxRA_SPECIFY_COLS);
        row->Add(shown, 0, wxALL, kBorder);
        break;
    }
    case PrefControlKind::FloppyFile:
        addLabel();
        // The stored window is the text that shows the file, not the button. The button carries
        // the control's id, so its click still leads to the right table entry.
        shown = new wxStaticText(page, wxID_ANY, wxString());
        row->Add(shown, 1, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
        row->Add(new wxButton(page, id, wxGetTranslation(control.action)), 0, wxALL, kBorder);
        break;
    }
    // A field or colour button beside its label is named after it.
    const bool labelBeside = control.kind == PrefControlKind::Text || control.kind == PrefControlKind::Number ||
                             control.kind == PrefControlKind::NumberCombo || control.kind == PrefControlKind::Colour;
    if (labelBeside)
        SetAccessibleName(shown, label);
    // Entering the window here makes it take part in ShowProfile and, for number kinds, in
    // NumberFieldsComplete.
    m_controlWindows[id] = shown;
    sizer->Add(row, 0, wxEXPAND);
}

bool ZemloPrefDialog::LoadSelectedProfile(int index)
{
    const wxString name = index >= 0 ? m_profileList->GetString(index) : wxString();
    if (m_ready && m_model.Profile().m_profileName == name && !name.empty())
        return true;
    if (name.empty()) {
        // With nothing selected the dialog edits a default profile without a name, which Save
        // refuses until Save As has named it.
        m_model.ReplaceProfile(ProfileSettings());
        return true;
    }
    const ProfileSettings loaded(name, true);
    // The model is replaced before the validity test, so a failed load leaves it holding this
    // object rather than the previous one.
    m_model.ReplaceProfile(loaded);
    if (loaded.m_valid)
        return true;
    wxMessageBox(wxString::Format(_("Profile '%s' not found. Problem loading file:\n\n    %s"), name,
                                  loaded.m_profileFile.GetFullPath()),
                 _("Error"), wxOK | wxICON_ERROR, this);
    return false;
}

// A profile opened from a file elsewhere: edited as it came, with a note
// that Save puts it among the profiles.
void ZemloPrefDialog::ShowOutsideProfile(const ProfileSettings& profile)
{
    // Filling the list may have selected the current profile. Clearing that keeps the list from
    // pointing at a profile other than the one being edited.
    m_profileList->SetSelection(wxNOT_FOUND);
    m_model.ReplaceProfile(profile);
    SetStatusText(OutsideProfileNote(profile));
}

void ZemloPrefDialog::ShowProfile()
{
    const bool ready = m_ready;
    m_ready = false;  // the controls' own change events are not edits
    // Only controls of pages already filled are in the map; the others read the model when
    // FillPage builds them.
    for (const auto& [id, window] : m_controlWindows)
        ShowControl(*ControlOfId(id), window);
    m_ready = ready;
}

void ZemloPrefDialog::ShowControl(const PrefControl& control, wxWindow* window)
{
    switch (control.kind) {
    case PrefControlKind::Check:
        static_cast<wxCheckBox*>(window)->SetValue(m_model.CheckValue(control.key));
        break;
    case PrefControlKind::Colour:
        window->SetBackgroundColour(ToColour(m_model.ColourValue(control.key)));
        window->Refresh();
        break;
    case PrefControlKind::Text:
    case PrefControlKind::Number:
    case PrefControlKind::NumberCombo:
        // wxTextEntry is a separate base class of both text and combo boxes, so getting to it from
        // a wxWindow takes a dynamic_cast. ChangeValue, unlike SetValue, sends no text event.
        dynamic_cast<wxTextEntry*>(window)->ChangeValue(m_model.FieldText(control.key));
        break;
    case PrefControlKind::Zoom:
        static_cast<wxRadioBox*>(window)->SetSelection(m_model.ZoomChoice());
        break;
    case PrefControlKind::FloppyFile:
        // Only the displayed label is reduced by OneLine; the model keeps the text as it is.
        static_cast<wxStaticText*>(window)->SetLabel(
            wxString::FromUTF8(OneLine(m_model.FieldText(control.key).utf8_string())));
        break;
    case PrefControlKind::Note:
        break;
    }
}

// Nothing calls this by itself when the model changes, so code that alters the model has to call
// it, or the title and the Save or Apply button go stale.
void ZemloPrefDialog::UpdateDialogTitle()
{
    m_okButton->Enable(m_model.Modified());
    const wxString mode = EditorMode() ? _("Profile editor") : _("Session settings");
    SetTitle(ComposeDialogTitle(mode, m_model.Modified(), m_model.Profile().m_profileName));
}

void ZemloPrefDialog::SetStatusText(const wxString& text)
{
    // The session dialog has no Profiles page and so no status text, which lets shared handlers
    // call this in either mode.
    if (!m_statusText)
        return;
    m_statusText->SetLabel(text);
    // A long note wraps beside the buttons.
    m_statusText->Wrap(kStatusWrapWidth);
    m_statusText->GetParent()->Layout();
}

void ZemloPrefDialog::OnCheckBox(wxCommandEvent& event)
{
    const PrefControl* control = ControlOfId(event.GetId());
    if (!control)
        return;
    SetStatusText(" ");
    m_model.SetCheck(control->key, event.IsChecked());
    UpdateDialogTitle();
}

void ZemloPrefDialog::OnTextChange(wxCommandEvent& event)
{
    if (!m_ready)
        return;
    // The name field is not in the control table and only governs Save As; typing there does not
    // modify the profile.
    if (event.GetId() == IdProfileName) {
        m_saveAsButton->Enable(!m_nameField->GetValue().empty());
        return;
    }
    const PrefControl* control = ControlOfId(event.GetId());
    if (!control || !control->key)
        return;
    // A number field that does not hold a number within its range yet keeps
    // the last number; Save and Apply ask for a complete one.
    if (m_model.SetFieldText(control->key, event.GetString()))
        UpdateDialogTitle();
}

void ZemloPrefDialog::OnZoomChoice(wxCommandEvent& event)
{
    // No id is checked, so a second radio box in this dialog would change the zoom as well.
    m_model.SetZoomChoice(event.GetSelection());
    UpdateDialogTitle();
}

void ZemloPrefDialog::OnProfileSelect(wxCommandEvent&)
{
    // A single click loads nothing, so looking through the list does not discard edits. Loading
    // takes a double click or the Load button.
    SetStatusText(" ");
}

void ZemloPrefDialog::OnProfileActivate(wxCommandEvent& event)
{
    SetStatusText(" ");
    const ProfileSettings loaded(event.GetString(), true);
    // Tested before the model is touched, so a double click on an unreadable profile leaves the
    // current edits in place.
    if (!loaded.m_valid) {
        wxMessageBox(wxString::Format(_("Unable to load profile: %s"), loaded.m_profileFile.GetFullPath()),
                     _("Error"), wxOK | wxICON_ERROR, this);
        return;
    }
    m_model.ReplaceProfile(loaded);
    ShowProfile();
    SetStatusText(_("Profile loaded."));
    UpdateDialogTitle();
}

void ZemloPrefDialog::OnButton(wxCommandEvent& event)
{
    if (EditorMode())
        SetStatusText(wxString());
    const int id = event.GetId();
    // Only colour and floppy controls have buttons among the table entries, and both do their own
    // updating, so the rest of the handler is passed over.
    if (const PrefControl* control = ControlOfId(id)) {
        if (control->kind == PrefControlKind::Colour)
            PickControlColour(*control, m_controlWindows[id]);
        else if (control->kind == PrefControlKind::FloppyFile)
            SelectFloppyFile(FloppyDriveOf(control->key));
        return;
    }
    // OK and Cancel return without Skip(), which keeps wxDialog's own handling of them from
    // running. Save and Apply can therefore refuse and leave the dialog open, and Refresh() below
    // is not reached once Finish has run.
    switch (id) {
    case wxID_OK:
        if (EditorMode())
            Save();
        else
            Apply();
        return;
    case wxID_CANCEL:
        Finish();
        return;
    case IdDefaults:
        m_model.ResetToDefaults();
        ShowProfile();
        UpdateDialogTitle();
        break;
    case wxID_CONTEXT_HELP:
        m_host.ShowHelp(m_model.RequestHelp(m_notebook->GetSelection()));
        break;
    case IdLoad: Load(); break;
    case IdDelete: Delete(); break;
    case IdSaveAs: SaveAs(); break;
    default: event.Skip(); return;
    }
    Refresh();
}

void ZemloPrefDialog::OnDialogClose(wxCloseEvent&)
{
    Finish();
}

void ZemloPrefDialog::Finish()
{
    // Destroy() deletes the dialog later, not here. Telling the host first lets it open another
    // preferences dialog in the meantime without raising this one.
    m_host.PrefDialogGone(this);
    Destroy();
}

bool ZemloPrefDialog::NumberFieldsComplete()
{
    // While a field is incomplete the model keeps its last number, so saving then would store a
    // value the user no longer sees. Fields of pages never opened do not exist and cannot have
    // been edited. The search stops at the first incomplete field.
    for (const auto& [id, window] : m_controlWindows) {
        const PrefControl& control = *ControlOfId(id);
        if (control.kind != PrefControlKind::Number && control.kind != PrefControlKind::NumberCombo)
            continue;
        const ProfileKeyRange& range = *FindProfileKeyRange(control.key);
        long value = 0;
        if (ParseNumber(range, dynamic_cast<wxTextEntry*>(window)->GetValue(), &value))
            continue;
        // Controls are direct children of their page, so the parent identifies the page. It is
        // brought to the front first because a field on a hidden page cannot take the focus.
        m_notebook->SetSelection(static_cast<size_t>(m_notebook->FindPage(window->GetParent())));
        window->SetFocus();
        wxMessageBox(wxString::Format(_("\"%s\" needs a whole number from %ld to %ld."),
                                      wxGetTranslation(control.label), range.minimum, range.maximum),
                     _("Problem"), wxOK | wxICON_ERROR, this);
        return false;
    }
    return true;
}

void ZemloPrefDialog::Save()
{
    if (!NumberFieldsComplete())
        return;
    ProfileSettings& profile = m_model.Profile();
    // Happens when the dialog started without a selected profile, or after Delete has cleared the
    // name of the profile being edited.
    if (profile.m_profileName.empty()) {
        wxMessageBox(_("This profile has no name yet: enter one on the Profiles page and click Save As."),
                     _("Problem"), wxOK | wxICON_ERROR, this);
        return;
    }
    // Asked before writing, because the save puts the profile among the program's own.
    const bool fromElsewhere = profile.IsFromElsewhere();
    if (!WriteProfile(profile))
        return;
    if (fromElsewhere)
        m_host.OutsideProfileSaved(profile.m_profileName);
    m_model.MarkSaved();
    ShowProfile();
    SetStatusText(_("Profile saved."));
    // The connection dialog rereads its list and its selected profile while this dialog still
    // exists; Finish has to stay the last step.
    ProfilesChanged();
    Finish();
}

bool ZemloPrefDialog::WriteProfile(ProfileSettings& profile)
{
    const ProfileSaveResult saved = profile.SaveProfile();
    if (saved) {
        // The floppy choices are remembered only once the file is written. Get(false) does not
        // create a configuration store, so the pointer passed on can be null.
        RememberChosenFloppies(wxConfigBase::Get(false), profile);
        return true;
    }
    // The error is shown here for both callers, which simply return on false.
    wxMessageBox(wxString::Format(_("Unable to save profile: %s"), profile.m_profileName) + "\n\n" + saved.Message(),
                 _("Error"), wxOK | wxICON_ERROR, this);
    return false;
}

void ZemloPrefDialog::Apply()
{
    if (!NumberFieldsComplete())
        return;
    // The two flags tell the window whether the file of floppy drive 0 or 1 was changed. Apply
    // itself writes no profile file.
    m_frame->ApplySessionSettings(m_model.Profile(), m_model.FloppyChanged(0), m_model.FloppyChanged(1));
    Finish();
}

void ZemloPrefDialog::Load()
{
    // The file is read again even when its profile is the one shown: Load
    // is how the user throws away unsaved edits.
    const int index = m_profileList->GetSelection();
    const wxString name = index >= 0 ? m_profileList->GetString(index) : wxString();
    const ProfileSettings loaded(name, true);
    m_model.ReplaceProfile(loaded);
    if (!loaded.m_valid) {
        wxMessageBox(wxString::Format(_("Unable to load profile: %s"), loaded.m_profileFile.GetFullPath()),
                     _("Error"), wxOK | wxICON_ERROR, this);
        UpdateDialogTitle();
        return;
    }
    ShowProfile();
    SetStatusText(_("Profile loaded."));
    UpdateDialogTitle();
}

void ZemloPrefDialog::Delete()
{
    const int index = m_profileList->GetSelection();
    if (index < 0)
        return;
    const wxString name = m_profileList->GetString(index);
    const int answer = wxMessageBox(wxString::Format(_("Do you really want to delete profile '%s' ?"), name),
                                    _("Confirm"), wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION, this);
    if (answer != wxYES)
        return;
    // When deleting fails, the list, the edits and the name all stay as they were.
    if (!ProfileSettings::DeleteProfileFile(name)) {
        wxMessageBox(wxString::Format(_("Unable to delete profile: %s"), name), _("Error"), wxOK | wxICON_ERROR,
                     this);
        return;
    }
    // The settings shown stay for a Save As; the name they had is gone.
    ProfileSettings& edited = m_model.Profile();
    // Without this a later Save would bring the deleted file back under its old name. With the
    // name empty, Save asks for Save As instead.
    if (edited.m_profileName == name) {
        edited.m_profileName.clear();
        edited.m_profileFile.Clear();
    }
    // Clear() sends a text event, through which OnTextChange also disables Save As.
    if (m_nameField->GetValue() == name)
        m_nameField->Clear();
    ShowProfile();
    SetStatusText(_("Profile deleted."));
    UpdateDialogTitle();
    // This list and the connection dialog's are separate, so each needs its own refill.
    m_profileList->FillProfileList(m_host.CurProfile());
    ProfilesChanged();
}

void ZemloPrefDialog::SaveAs()
{
    const wxString name = m_nameField->GetValue();
    if (!IsValidProfileName(name)) {
        wxMessageBox(_("The profile name you entered contains illegal characters.\n\nValid characters are:\n\n"
                       "Standard: a-z, A-Z, 0-9\nSpecial:  parentheses, dash, underscore, period, and space"),
                     _("Problem"), wxOK | wxICON_ERROR, this);
        return;
    }
    // Save As only adds profiles. To change an existing one the user loads it and clicks Save.
    if (m_profileList->FindString(name, true) != wxNOT_FOUND) {
        wxMessageBox(wxString::Format(_("Profile %s already exists"), name), _("Problem"), wxOK | wxICON_ERROR,
                     this);
        return;
    }
    if (!NumberFieldsComplete())
        return;
    // The edited profile takes the new name only once its file is written,
    // so a failed write leaves the dialog as it was.
    ProfileSettings named = m_model.Profile();
    if (!named.SetName(name) || !WriteProfile(named))
        return;
    // The question goes to the profile still in the model, because `named` has already been given
    // its place among the profiles.
    const bool fromElsewhere = m_model.Profile().IsFromElsewhere();
    ProfileSettings& profile = m_model.Profile();
    profile = named;
    if (fromElsewhere)
        m_host.OutsideProfileSaved(profile.m_profileName);
    m_model.MarkSaved();
    // The current name must be set before the list is filled, as FillProfileList is given that
    // name. Unlike Save, this leaves the dialog open for further editing.
    m_host.SetCurProfile(profile.m_profileName);
    UpdateDialogTitle();
    m_profileList->FillProfileList(m_host.CurProfile());
    ProfilesChanged();
    SetStatusText(_("Profile added."));
}

void ZemloPrefDialog::SelectFloppyFile(int drive)
{
    wxFileDialog dialog(this, drive == 0 ? _("Open Floppy 0 file") : _("Open Floppy 1 file"), wxString(), wxString(),
                        _("MTE files (*.mte)|*.mte"), wxFD_OPEN | wxFD_FILE_MUST_EXIST, wxDefaultPosition,
                        wxDefaultSize, "filedlg");
    if (dialog.ShowModal() != wxID_OK)
        return;
    const wxString path = dialog.GetPath();
    // The chooser already asks for an existing file; this looks again after it has closed, before
    // the path enters the model.
    if (!FloppyFileExists(path)) {
        wxLogError(_("Cannot open file '%s'."), path);
        return;
    }
    // The path goes only into the model, and ShowProfile then copies it to the label beside the
    // button.
    m_model.SetFloppyFile(drive, path);
    ShowProfile();
    UpdateDialogTitle();
}

// The floppy drive's check of a chosen image: the file exists, or the
// drive's own error box tells why not.
bool ZemloPrefDialog::FloppyFileExists(const wxString& path)
{
    if (wxFileName::FileExists(path))
        return true;
    // The same text as the drive's open error (the catalog has it from there).
    const wxString opening = wxGetTranslation(wxString::FromUTF8("Error opening \xC2\xB5Tutor floppy file "));
    // The bytes C2 B5 are the UTF-8 form of the micro sign. FileExists answers only yes or no, so
    // the reason shown is always the system's text for ENOENT.
    wxMessageBox(opening + path + ":\n" + wxSysErrorMsgStr(ENOENT),
                 _("Floppy error"), wxOK | wxICON_ERROR, this);
    return false;
}

void ZemloPrefDialog::PickControlColour(const PrefControl& control, wxWindow* button)
{
    const RgbColor chosen = PickColour(this, wxGetTranslation(control.action), m_model.ColourValue(control.key));
    // After a cancelled chooser this is the colour the model had already, so no separate case is
    // needed.
    m_model.SetColour(control.key, chosen);
    button->SetBackgroundColour(ToColour(chosen));
    button->Refresh();
    UpdateDialogTitle();
}

void ZemloPrefDialog::ProfilesChanged()
{
    // Null when the editor was not opened from the connection dialog; then there is no other list
    // to bring up to date.
    if (m_connDialog)
        m_connDialog->ProfilesChanged();
}

RgbColor PickColour(wxWindow* parent, const wxString& caption, const RgbColor& colour)
{
    wxColourData data;
    data.SetColour(ToColour(colour));
    // The three preset custom colours are set on each call. The data is local, so custom colours
    // the user mixes are not carried over to the next call.
    data.SetCustomColour(0, wxColour(255, 144, 0));
    data.SetCustomColour(1, wxColour(0, 0, 0));
    data.SetCustomColour(2, wxColour(0, 220, 0));
    wxColourDialog dialog(parent, &data);
    dialog.SetTitle(caption);
    dialog.Centre();
    // Cancelling returns the colour passed in, so callers can use the result without testing for
    // it.
    if (dialog.ShowModal() != wxID_OK)
        return colour;
    return FromColour(dialog.GetColourData().GetColour());
}
