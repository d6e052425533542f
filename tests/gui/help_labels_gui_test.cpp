// The help floppy's texts against the program: every text the help quotes
// (in double quotes) is a page or control label of the preferences dialog
// or a menu or menu item label of a terminal window, so the help cannot
// send the user looking for a control that is not there. Runs in-process
// with real windows (under Xvfb) for the menus.
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <wx/menu.h>

#include "help_text.h"
#include "net/zemlo_connection.h"
#include "profiles/pref_dialog_model.h"
#include "quiet_frame_host.h"
#include "window/zemlo_frame.h"

namespace {

// The texts between double quotes.
std::set<std::string> QuotedTexts(const std::string& text)
{
    std::set<std::string> quoted;
    for (size_t open = text.find('"'); open != std::string::npos; open = text.find('"', open + 1)) {
        const size_t close = text.find('"', open + 1);
        if (close == std::string::npos)
            break;
        quoted.insert(text.substr(open + 1, close - open - 1));
        open = close;
    }
    return quoted;
}

// The help text as the floppy shows it: comments left out, lines joined by
// blanks, the generated keyboard lines added.
std::string HelpProse()
{
    std::ifstream in(ZEMLO_HELP_TEXT);
    std::string prose, line;
    while (std::getline(in, line))
        if (line.empty() || line[0] != '#')
            prose += line + " ";
    for (const std::string& generated : KeyboardLines())
        prose += generated + " ";
    return prose;
}

void AddMenuLabels(const wxMenu& menu, std::set<std::string>& labels)
{
    for (const wxMenuItem* item : menu.GetMenuItems()) {
        if (item->IsSeparator())
            continue;
        labels.insert(item->GetItemLabelText().utf8_string());
        if (item->GetSubMenu())
            AddMenuLabels(*item->GetSubMenu(), labels);
    }
}

// The menus of a window for `profile`: the menu bar's titles and items.
void AddWindowMenuLabels(const ProfileSettings& profile, std::set<std::string>& labels)
{
    QuietHost host;
    auto* frame = new ZemloFrame(host, "Zemlo", std::make_unique<ProfileSettings>(profile),
                                 std::make_unique<ZemloLocalConnection>());
    const wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    for (size_t i = 0; i < bar->GetMenuCount(); ++i) {
        labels.insert(bar->GetMenuLabelText(i).utf8_string());
        AddMenuLabels(*bar->GetMenu(i), labels);
    }
    delete frame;
}

std::set<std::string> ProgramLabels()
{
    std::set<std::string> labels;
    for (const PrefControl& control : kPrefControls)
        labels.insert(control.label);
    for (PrefUse use : {PrefUse::Editor, PrefUse::Session})
        for (PrefPage page : PagesOf(use))
            labels.insert(PageTitle(page));
    for (const char* choice : kZoomChoices)
        labels.insert(choice);
    ProfileSettings host;
    AddWindowMenuLabels(host, labels);
    // A booting window's File menu has "Reset MicroTutor" (no floppy is
    // opened: drive 0 is off).
    ProfileSettings local;
    local.MTUTORBOOT = true;
    AddWindowMenuLabels(local, labels);
    return labels;
}

TEST(HelpLabels, EveryQuotedLabelIsInTheDialogOrTheMenus)
{
    const std::set<std::string> quoted = QuotedTexts(HelpProse());
    ASSERT_GT(quoted.size(), 10u) << "the help quotes hardly anything";
    const std::set<std::string> labels = ProgramLabels();
    for (const std::string& text : quoted)
        EXPECT_EQ(labels.count(text), 1u) << "the help quotes \"" << text << "\", which no page, control or menu shows";
}

}  // namespace
