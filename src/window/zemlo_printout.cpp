// The terminal screen on a printed page; see zemlo_printout.h.
#include "window/zemlo_printout.h"

#include <wx/dc.h>
#include <wx/intl.h>

#include "window/screen_output.h"

ZemloPrintout::ZemloPrintout(std::function<wxImage()> paper)
    : wxPrintout(_("Zemlo printout")), m_paper(std::move(paper))
{
}

bool ZemloPrintout::HasPage(int page)
{
    return page == 1;
}

bool ZemloPrintout::OnPrintPage(int page)
{
    wxDC* dc = GetDC();
    if (!dc)
        return false;
    // A false return cancels the whole print job, so a page other than 1 counts as done with
    // nothing drawn.
    if (page != 1)
        return true;
    int width = 0, height = 0;
    dc->GetSize(&width, &height);
    const PagePlacement placement = PlaceDisplayOnPage(width, height);
    dc->SetUserScale(placement.scale, placement.scale);
    // The origin is set in device units, which the user scale does not multiply; the bitmap, drawn
    // at logical 0,0, then starts at the placement's corner.
    dc->SetDeviceOrigin(placement.originX, placement.originY);
    dc->DrawBitmap(wxBitmap(m_paper()), 0, 0, false);
    return true;
}

void ZemloPrintout::GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo)
{
    *minPage = *maxPage = *pageFrom = *pageTo = 1;
}
