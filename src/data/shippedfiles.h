#pragma once

#include <array>
#include <string_view>

// The keys of every shipped file, in registration order: folder, "\" and name, all lower case.
// Both the packer and the program walk this one list.
inline constexpr std::size_t shippedFileCount = 135;


// Spelled out in full so that a key can be found by searching for it.
inline constexpr std::array<std::string_view, shippedFileCount> shippedFileKeys = {
    "bdr2.txt", "clrs.txt", "cnam1.txt", "dnam1.txt", "eus.txt", "geo2.txt",
    "head1.txt", "pt1.txt", "wt1.txt", "inx.txt", "hta1.txt",
    // en
    "en\\saecstr.mit", "en\\cities.mit", "en\\events.mit", "en\\headstr.mit", "en\\help.htm",
    "en\\people.mit", "en\\places.mit", "en\\t150.htm", "en\\t151.htm", "en\\t152.htm",
    "en\\t153.htm", "en\\t154.htm", "en\\t155.htm", "en\\t156.htm", "en\\t157.htm",
    "en\\t158.htm", "en\\t159.htm", "en\\t160.htm", "en\\t161.htm", "en\\t162.htm",
    "en\\t163.htm", "en\\t164.htm", "en\\t165.htm", "en\\t166.htm", "en\\t167.htm",
    "en\\t168.htm", "en\\t169.htm", "en\\t170.htm", "en\\t171.htm", "en\\t172.htm",
    "en\\t173.htm", "en\\t174.htm", "en\\t175.htm", "en\\t176.htm", "en\\vreg.mit",
    // de
    "de\\saecstr.mit", "de\\cities.mit", "de\\events.mit", "de\\headstr.mit", "de\\help.htm",
    "de\\people.mit", "de\\places.mit", "de\\t150.htm", "de\\t151.htm", "de\\t152.htm",
    "de\\t153.htm", "de\\t154.htm", "de\\t155.htm", "de\\t156.htm", "de\\t157.htm",
    "de\\t158.htm", "de\\t159.htm", "de\\t160.htm", "de\\t161.htm", "de\\t162.htm",
    "de\\t163.htm", "de\\t164.htm", "de\\t165.htm", "de\\t166.htm", "de\\t167.htm",
    "de\\t168.htm", "de\\t169.htm", "de\\t170.htm", "de\\t171.htm", "de\\t172.htm",
    "de\\t173.htm", "de\\t174.htm", "de\\t175.htm", "de\\t176.htm", "de\\vreg.mit",
    // el
    "el\\saecstr.mit", "el\\cities.mit", "el\\events.mit", "el\\headstr.mit", "el\\help.htm",
    "el\\people.mit", "el\\places.mit", "el\\t150.htm", "el\\t151.htm", "el\\t152.htm",
    "el\\t153.htm", "el\\t154.htm", "el\\t155.htm", "el\\t156.htm", "el\\t157.htm",
    "el\\t158.htm", "el\\t159.htm", "el\\t160.htm", "el\\t161.htm", "el\\t162.htm",
    "el\\t163.htm", "el\\t164.htm", "el\\t165.htm", "el\\t166.htm", "el\\t167.htm",
    "el\\t168.htm", "el\\t169.htm", "el\\t170.htm", "el\\t171.htm", "el\\t172.htm",
    "el\\t173.htm", "el\\t174.htm", "el\\t175.htm", "el\\t176.htm", "el\\vreg.mit",
    // pictures
    "im\\0.png", "im\\kyv-de-full.png", "im\\kyv-el-full.png", "im\\kyv-en-full.png",
    "im\\cs-en.png", "im\\date.png", "im\\help-win-en.png", "im\\map-en.png", "im\\quillmar.png",
    "im\\opt-en.png", "im\\psc-en.png", "im\\qlist-en.png", "im\\timectl.png", "im\\vr-en.png",
    "im\\vureg1.png", "im\\vureg2.png", "im\\vureg3.png", "im\\vureg4.png", "im\\zmroll.png",
};
