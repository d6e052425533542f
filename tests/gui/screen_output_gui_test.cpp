// Printing and saving the screen with the toolkit's real printing framework
// and image encoders; needs a display (run under Xvfb).
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/generic/printps.h>
#include <wx/image.h>
#include <wx/init.h>

#include "window/screen_image_writer.h"
#include "window/screen_output.h"
#include "window/zemlo_printout.h"

namespace {

// A fresh directory per test, removed afterwards.
class ScratchDir {
public:
    ScratchDir()
    {
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        m_path = wxFileName::GetTempDir() + "/" + info->test_suite_name() + "_" + info->name() + "_" +
                 std::to_string(getpid());
        wxFileName::Mkdir(m_path, 0700, wxPATH_MKDIR_FULL);
    }
    ~ScratchDir() { wxFileName::Rmdir(m_path, wxPATH_RMDIR_RECURSIVE); }
    wxString File(const char* name) const { return m_path + "/" + name; }
    const wxString& Path() const { return m_path; }

private:
    wxString m_path;
};

// A screen with a foreground block in its left half, a blue dot pattern at
// the bottom right, and the background elsewhere.
wxImage TestScreen()
{
    wxImage image(512, 512);
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x) {
            if (x < 256)
                image.SetRGB(x, y, 255, 144, 0);
            else if (y > 400 && (x + y) % 2)
                image.SetRGB(x, y, 0, 0, 255);
            else
                image.SetRGB(x, y, 0, 0, 0);
        }
    return image;
}

// Saves the test screen in each format and reads each file back.
void ExpectEachFormatReadsBackAsTheScreen()
{
    ScratchDir dir;
    const wxImage screen = TestScreen();
    for (const char* name : {"shot.png", "shot.tif", "shot.tiff", "shot.bmp", "shot.pnm", "shot.xpm"}) {
        const wxString path = dir.File(name);
        wxString error;
        ASSERT_TRUE(WriteScreenImage(screen, path, error)) << name << ": " << error;
        wxImage back;
        ASSERT_TRUE(back.LoadFile(path)) << name;
        ASSERT_EQ(back.GetWidth(), 512);
        ASSERT_EQ(back.GetHeight(), 512);
        EXPECT_EQ(0, memcmp(back.GetData(), screen.GetData(), 512 * 512 * 3)) << name;
    }
    // Nothing but the six images is left behind.
    wxArrayString files;
    wxDir::GetAllFiles(dir.Path(), &files);
    EXPECT_EQ(files.size(), 6u);
}

TEST(ScreenImageWriter, EachFormatReadsBackAsTheScreen)
{
    ExpectEachFormatReadsBackAsTheScreen();
}

// The program starts with the toolkit's BMP encoder only (and PNG's, for
// its icon and the clipboard): the first save in a format adds its encoder.
TEST(ScreenImageWriter, TheFirstSaveInAFormatAddsItsEncoder)
{
    for (const wxBitmapType type : {wxBITMAP_TYPE_PNG, wxBITMAP_TYPE_TIFF, wxBITMAP_TYPE_PNM, wxBITMAP_TYPE_XPM}) {
        if (wxImageHandler* handler = wxImage::FindHandler(type)) {
            ASSERT_TRUE(wxImage::RemoveHandler(handler->GetName()));
        }
    }
    ExpectEachFormatReadsBackAsTheScreen();
}

TEST(ScreenImageWriter, TiffIsLzwCompressed)
{
    ScratchDir dir;
    const wxString path = dir.File("shot.tif");
    wxString error;
    ASSERT_TRUE(WriteScreenImage(TestScreen(), path, error)) << error;
    const std::string command = "identify -format %C '" + std::string(path.utf8_str()) + "'";
    FILE* out = popen(command.c_str(), "r");
    ASSERT_NE(out, nullptr);
    char buffer[64] = {};
    const size_t n = fread(buffer, 1, sizeof buffer - 1, out);
    pclose(out);
    EXPECT_EQ(std::string(buffer, n), "LZW");
}

// A directory that cannot be written to, even by root: one below a file.
TEST(ScreenImageWriter, UnwritableDirectoryGivesAnErrorAndLeavesNoFile)
{
    ScratchDir dir;
    const wxString notADirectory = dir.File("plain");
    wxFFile(notADirectory, "w").Write("x");
    wxString error;
    EXPECT_FALSE(WriteScreenImage(TestScreen(), notADirectory + "/shot.png", error));
    EXPECT_NE(error.Find("shot.png"), wxNOT_FOUND) << error;
    wxArrayString files;
    wxDir::GetAllFiles(dir.Path(), &files);
    EXPECT_EQ(files.size(), 1u);
}

TEST(ScreenImageWriter, ReplacesAnEarlierImageWhole)
{
    ScratchDir dir;
    const wxString path = dir.File("shot.png");
    wxString error;
    ASSERT_TRUE(WriteScreenImage(wxImage(512, 512), path, error));
    ASSERT_TRUE(WriteScreenImage(TestScreen(), path, error));
    wxImage back(path);
    EXPECT_EQ(back.GetRed(10, 10), 255);
    struct stat info {};
    ASSERT_EQ(stat(path.fn_str(), &info), 0);
    const mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);
}

// Prints through the toolkit's PostScript printer into a file and
// rasterises the page with ghostscript at 72 dots per inch.
TEST(ZemloPrintout, PrintsOnePageBlackOnWhite)
{
    ScratchDir dir;
    const wxString postscript = dir.File("page.ps");
    wxPrintData data;
    data.SetPaperId(wxPAPER_A4);
    data.SetPrintMode(wxPRINT_MODE_FILE);
    data.SetFilename(postscript);
    wxPrintDialogData dialogData(data);
    dialogData.SetFromPage(1);
    dialogData.SetToPage(1);
    wxPostScriptPrinter printer(&dialogData);
    ZemloPrintout printout([] {
        wxImage paper = TestScreen();
        InkOnPaper(paper.GetData(), 512 * 512, 0, 0, 0);
        return paper;
    });
    ASSERT_TRUE(printer.Print(nullptr, &printout, false));

    const std::string pages = std::string(dir.Path().utf8_str()) + "/page%d.png";
    const std::string command = "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r72 -sOutputFile='" + pages +
                                "' '" + std::string(postscript.utf8_str()) + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    ASSERT_TRUE(wxFileExists(dir.File("page1.png")));
    EXPECT_FALSE(wxFileExists(dir.File("page2.png")));
    wxImage page(dir.File("page1.png"));
    ASSERT_TRUE(page.IsOk());
    // A4 at 72 dpi is 595 x 842 points; the display is 512/600 of the width,
    // centred: from x 44 to 551, y 167 to 675 (top down).
    ASSERT_EQ(page.GetWidth(), 595);
    ASSERT_EQ(page.GetHeight(), 842);
    auto gray = [&](int x, int y) { return (page.GetRed(x, y) + page.GetGreen(x, y) + page.GetBlue(x, y)) / 3; };
    EXPECT_GT(gray(20, 400), 250) << "margin is paper";
    EXPECT_LT(gray(150, 400), 5) << "foreground is ink";
    EXPECT_GT(gray(450, 300), 250) << "background is paper";
    EXPECT_GT(gray(300, 150), 250) << "above the display is paper";
    // The dot pattern prints as ink too: half the dots, so mid gray here.
    int sum = 0;
    for (int x = 450; x < 460; ++x)
        sum += gray(x, 660);
    EXPECT_LT(sum / 10, 200);
    EXPECT_GT(sum / 10, 50);
}

}  // namespace
