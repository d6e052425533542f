// ProfileList; see profile_list.h.
#include "app/profile_list.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/font.h>

#include "profiles/profile_directory.h"
#include "window/accessible_name.h"

// Reads the names of saved profiles from a directory and shows them in a list box. Each fill
// rereads the directory through ProfileNamesIn, so added or deleted files appear only after the
// next FillProfileList call. A directory that cannot be opened gives an empty list.
wxArrayString ProfileNamesIn(const wxString& directory)
{
    wxArrayString names;
    wxDir dir(directory);
    if (!dir.IsOpened())
        return names;
    wxString file;
    for (bool more = dir.GetFirst(&file, "*.ppf", wxDIR_FILES); more; more = dir.GetNext(&file))
        names.Add(wxFileName(file).GetName());
    names.Sort([](const wxString& a, const wxString& b) { return a.CmpNoCase(b); });
    return names;
}

ProfileList::ProfileList(wxWindow* parent, wxWindowID id)
    : wxListBox(parent, id, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxLB_SINGLE)
{
    SetFont(wxFont(10, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
    SetAccessibleName(this, _("Profiles"));
}

void ProfileList::FillProfileList(const wxString& current)
{
    Set(ProfileNamesIn(ProfileDirectory()));
    // The match is case-sensitive, unlike the sort. With no match, wxNOT_FOUND clears the
    // selection.
    const int index = current.empty() ? wxNOT_FOUND : FindString(current, true);
    SetSelection(index);
    if (index != wxNOT_FOUND)
        EnsureVisible(index);
}
