#pragma once

#include "pages/pageshost.h"

// The pages' host as far as the pages themselves can serve it: the help page scrolls the
// narrative window back. The shell installs it, or a subclass that adds the options window's
// SetLocation for the link commands' regions.
class NarrWinPagesHost : public PagesHost {
public:
    void ResetNarrativeScroll() override;
};
