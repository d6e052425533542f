// ZemloPrintout: the terminal screen as one printed page.
//
// The toolkit's printing framework asks it for pages; there is only page 1,
// on which the screen is drawn black on white, centred and scaled so the
// display fills 512/600 of the page's shorter side. The screen comes from a
// source called when the page is drawn, so the printout shows the screen as
// it is when printing (or the preview) starts, and the class can print any
// image, which the tests use.
//
// Threading: GUI thread.
#pragma once

#include <functional>

#include <wx/image.h>
#include <wx/print.h>

class ZemloPrintout : public wxPrintout {
public:
    // paper: the 512 x 512 screen already turned into ink on paper.
    explicit ZemloPrintout(std::function<wxImage()> paper);
    ~ZemloPrintout() override = default;

    bool HasPage(int page) override;
    bool OnPrintPage(int page) override;
    void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override;

private:
    std::function<wxImage()> m_paper;
};
