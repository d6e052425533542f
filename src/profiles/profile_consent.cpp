/*
 * Looks up and stores the user's answers about commands and floppy images named by profiles, and
 * composes the questions. StoredConsent and RememberConsent derive the same group from subject,
 * file and value through EntriesOf and PairGroup, so they must be given the same texts to meet.
 * ConsentQuestionOf builds a question around the whole value, or a mere notice when the value does
 * not fit. FloppyNeedsConsent tells whether an image has to be asked about at all, and
 * RememberChosenFloppies stores a yes for images the user picked.
 */
#include "profiles/profile_consent.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <wx/intl.h>

#include "diagnostics/one_line.h"
#include "profiles/profile_settings.h"

namespace {

const char kFileEntry[] = "profile";

// Where the answers about one subject are kept. The ShellFirst names are
// those of the answers stores hold already.
struct SubjectEntries {
    const char* group;
    const char* valueEntry;
    const char* answerEntry;
};

// Any subject other than ShellFirst gets the floppy names, so a new subject needs its own case
// here.
SubjectEntries EntriesOf(ConsentSubject subject) {
    return subject == ConsentSubject::ShellFirst ? SubjectEntries{"/ShellFirst/", "command", "run"}
                                                 : SubjectEntries{"/FloppyImage/", "image", "use"};
}

// FNV-1a over the UTF-8 text of both, with a separator no path holds.
wxString PairGroup(const SubjectEntries& entries, const wxString& profileFile, const wxString& value) {
    // The separator keeps pairs apart whose joined text would be equal: "ab" with "c" and "a" with
    // "bc". Stored groups are found again by this result alone, so a change to the hash or its
    // input would make earlier answers unreachable.
    uint64_t hash = 14695981039346656037ull;
    const wxString pair = profileFile + wxUniChar(0) + value;
    const wxScopedCharBuffer bytes = pair.utf8_str();
    for (size_t i = 0; i < bytes.length(); ++i) {
        hash = (hash ^ static_cast<unsigned char>(bytes.data()[i])) * 1099511628211ull;
    }
    // Padding to 16 digits gives every group name the same length. The closing slash lets callers
    // append an entry name directly.
    return entries.group + wxString::Format("%016llx", static_cast<unsigned long long>(hash)) + "/";
}

// The most rows a question gives the command or path asked about.
constexpr size_t kAskedValueRows = 12;

// For names and files inside a sentence; the value being agreed to goes through ShownWhole
// instead.
wxString Shown(const wxString& value) {
    return wxString::FromUTF8(OneLine(value.utf8_string()));
}

// The value asked about, whole; none when it does not fit the question.
std::optional<wxString> ShownWhole(const wxString& value) {
    const std::vector<std::string> rows = WholeRows(value.utf8_string(), kOneLineCharacters, kAskedValueRows);
    if (rows.empty()) {
        return std::nullopt;
    }
    // Comparing addresses finds the first row, so line breaks come between rows and not before
    // them.
    wxString shown;
    for (const std::string& row : rows) {
        shown += (&row == &rows.front() ? "" : "\n") + wxString::FromUTF8(row);
    }
    return shown;
}

// Gives the value's length instead of a shortened text, so that nobody agrees to a part of it.
// Both formats take name, file and length in that order, which lets one Format call serve them.
ConsentQuestion TooLongToAsk(ConsentSubject subject, const wxString& profile, const wxString& profileFile,
                             const wxString& value) {
    const bool command = subject == ConsentSubject::ShellFirst;
    const wxString format = command ? _("The profile '%s' (file %s) names a command of %zu characters before it "
                                        "connects, too long to be shown here whole, so it is not run.")
                                    : _("The profile '%s' (file %s) names a floppy image path of %zu characters, "
                                        "too long to be shown here whole, so it is not used.");
    // The labels stay empty because answerable is false and there is nothing to choose.
    return {command ? _("Run the profile's command?") : _("Use the profile's floppy image?"),
            wxString::Format(format, Shown(profile), Shown(profileFile), value.length()), wxString(), wxString(),
            false};
}

}  // namespace

// An answer counts only if all three entries can be read and the stored file and value equal the
// ones given. Anything else, such as an incomplete group, leads to Ask rather than to a refusal.
ConsentAnswer StoredConsent(wxConfigBase* store, ConsentSubject subject, const wxString& profileFile,
                            const wxString& value) {
    if (store == nullptr) {
        return ConsentAnswer::Ask;
    }
    const SubjectEntries entries = EntriesOf(subject);
    const wxString group = PairGroup(entries, profileFile, value);
    wxString storedFile;
    wxString storedValue;
    bool yes = false;
    if (!store->Read(group + kFileEntry, &storedFile) || !store->Read(group + entries.valueEntry, &storedValue) ||
        !store->Read(group + entries.answerEntry, &yes) || storedFile != profileFile || storedValue != value) {
        return ConsentAnswer::Ask;
    }
    return yes ? ConsentAnswer::Yes : ConsentAnswer::No;
}

// Pairs with the same hash share a group, so the later answer replaces the earlier one. Without a
// store the answer is dropped.
void RememberConsent(wxConfigBase* store, ConsentSubject subject, const wxString& profileFile, const wxString& value,
                     bool yes) {
    if (store == nullptr) {
        return;
    }
    const SubjectEntries entries = EntriesOf(subject);
    const wxString group = PairGroup(entries, profileFile, value);
    store->Write(group + kFileEntry, profileFile);
    store->Write(group + entries.valueEntry, value);
    store->Write(group + entries.answerEntry, yes);
    store->Flush();
}

// The last field is left out of both results below, so answerable keeps its default of true.
ConsentQuestion ConsentQuestionOf(ConsentSubject subject, const wxString& profile, const wxString& profileFile,
                                  const wxString& value) {
    const std::optional<wxString> whole = ShownWhole(value);
    if (!whole) {
        return TooLongToAsk(subject, profile, profileFile, value);
    }
    if (subject == ConsentSubject::ShellFirst) {
        return {_("Run the profile's command?"),
                wxString::Format(_("The profile '%s' runs this command before it connects:\n\n%s\n\n"
                                   "Run it? Your answer is remembered for this profile and command."),
                                 Shown(profile), *whole),
                _("&Run"), _("&Don't run")};
    }
    return {_("Use the profile's floppy image?"),
            wxString::Format(_("The profile '%s' (file %s) opens this floppy image for reading and writing:\n\n%s\n\n"
                               "Use it? Your answer is remembered for this profile and image."),
                             Shown(profile), Shown(profileFile), *whole),
            _("&Use"), _("&Don't use")};
}

// The comparison is by exact text, so another spelling of the same path needs consent. The mask
// keeps the index at 0 or 1.
bool FloppyNeedsConsent(const ProfileSettings& profile, int drive, const wxString& path) {
    return profile.SourceFile().HasName() && path != profile.m_chosenFloppy[drive & 1];
}

// Answers are stored under m_profileFile, so that path must already be the one the profile was
// saved to.
void RememberChosenFloppies(wxConfigBase* store, const ProfileSettings& profile) {
    const wxString file = profile.m_profileFile.GetFullPath();
    const wxString* const paths[2] = {&profile.FLOPPY0NAM, &profile.FLOPPY1NAM};
    for (int drive = 0; drive < 2; ++drive) {
        const wxString& chosen = profile.m_chosenFloppy[drive];
        // A choice counts only while the profile still names it: if a.dsk was picked and the field
        // later changed to b.dsk, nothing is stored for that drive.
        if (!chosen.empty() && chosen == *paths[drive]) {
            RememberConsent(store, ConsentSubject::FloppyImage, file, chosen, true);
        }
    }
}
