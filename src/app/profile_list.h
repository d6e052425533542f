// ProfileList: the list of saved profiles, shown by the connection dialog
// and on the profile editor's "Profiles" page.
//
// A sorted, single-selection list box, in a 10-point sans-serif font, of
// the profile names found in the profiles directory (every "NAME.ppf"
// file); filling it selects the application's current profile when it is
// listed and scrolls it into view.
//
// Threading: GUI thread only.
#pragma once

#include <wx/arrstr.h>
#include <wx/listbox.h>

// Names of the profile files in a directory, sorted without regard to case.
wxArrayString ProfileNamesIn(const wxString& directory);

class ProfileList : public wxListBox {
public:
    ProfileList(wxWindow* parent, wxWindowID id);
    // Reads the profiles directory again and selects `current` if listed.
    void FillProfileList(const wxString& current);
};
