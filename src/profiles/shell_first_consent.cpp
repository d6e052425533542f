/*
 * Keeps a yes-or-no answer for a pair of profile file and command in a wxConfig store. Both
 * functions derive the same group path from the pair, so a lookup finds what an earlier call
 * wrote. Changing the hash, the separator or an entry name orphans the answers already stored, and
 * the user is asked again.
 */
#include "profiles/shell_first_consent.h"

#include <cstdint>

namespace {

const char kGroup[] = "/ShellFirst/";
const char kFileEntry[] = "profile";
const char kCommandEntry[] = "command";
const char kRunEntry[] = "run";

// FNV-1a over the UTF-8 text of both, with a separator no path holds.
wxString PairGroup(const wxString& profileFile, const wxString& command) {
    uint64_t hash = 14695981039346656037ull;
    // The zero character keeps "ab" with "c" apart from "a" with "bc", which would otherwise join
    // to the same text.
    const wxString pair = profileFile + wxUniChar(0) + command;
    const wxScopedCharBuffer bytes = pair.utf8_str();
    for (size_t i = 0; i < bytes.length(); ++i) {
        hash = (hash ^ static_cast<unsigned char>(bytes.data()[i])) * 1099511628211ull;
    }
    return kGroup + wxString::Format("%016llx", static_cast<unsigned long long>(hash)) + "/";
}

}  // namespace

ShellFirstAnswer StoredShellFirstAnswer(wxConfigBase* store, const wxString& profileFile, const wxString& command) {
    if (store == nullptr) {
        return ShellFirstAnswer::Ask;
    }
    const wxString group = PairGroup(profileFile, command);
    wxString storedFile;
    wxString storedCommand;
    bool run = false;
    // A group lacking one of the three entries counts as no answer.
    if (!store->Read(group + kFileEntry, &storedFile) || !store->Read(group + kCommandEntry, &storedCommand) ||
        !store->Read(group + kRunEntry, &run) || storedFile != profileFile || storedCommand != command) {
        return ShellFirstAnswer::Ask;
    }
    return run ? ShellFirstAnswer::Run : ShellFirstAnswer::DontRun;
}

void RememberShellFirstAnswer(wxConfigBase* store, const wxString& profileFile, const wxString& command, bool run) {
    if (store == nullptr) {
        return;
    }
    const wxString group = PairGroup(profileFile, command);
    store->Write(group + kFileEntry, profileFile);
    store->Write(group + kCommandEntry, command);
    store->Write(group + kRunEntry, run);
    // Written out at once, so the answer does not wait for the store's own time of saving.
    store->Flush();
}
