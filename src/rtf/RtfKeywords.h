#pragma once

#include <cstdint>
#include <string_view>

// clang-format off
namespace rtf::detail {

// The control words the reader acts on. Everything else is "Unknown": ignored in text,
// and after \* it makes the whole group a skipped destination.
enum class Kw : uint16_t {
    Unknown,
    Ignore,     // known, nothing to do (so that \*\word does not skip the group)
    SkipDest,   // a destination whose content is never shown
    TextDest,   // a destination whose text is shown like body text
    ListText,   // the number or bullet of a list item, shown like body text
    // document
    Rtf, Ansi, Mac, Pc, Pca, Ansicpg, Deff, Uc, U, Bin,
    // tables in the header
    Fonttbl, Colortbl, Stylesheet, Fcharset, Cpg, Red, Green, Blue,
    S, Cs, Ds, Ts, Sbasedon,
    // character formatting
    Plain, F, Fs, B, I, Ul, Ulnone, Uld, Uldash, Uldashd, Uldashdd, Ulwave, Strike,
    Sub, Super, Nosupersub, Up, Dn, Cf, Cb, Highlight, Caps, Scaps, V,
    // paragraph formatting
    Pard, Li, Ri, Fi, Ql, Qc, Qr, Qj, Sb, Sa, Sl, Slmult, Keep, Pagebb, Intbl, Itap,
    // breaks and special characters
    Par, Line, Page, Sect, Tab, Cell, Row, Nestcell, Nestrow,
    // table rows and cells
    Trowd, Trleft, Cellx, Clmgf, Clmrg, Clvmgf, Clvmrg, Clcbpat, Clvertalt, Clvertalc, Clvertalb,
    // footnotes
    Footnote, Chftn,
    Emdash, Endash, Bullet, Lquote, Rquote, Ldblquote, Rdblquote, Emspace, Enspace, Qmspace,
    Zwj, Zwnj, Ltrmark, Rtlmark,
    // fields
    Field, Fldinst, Fldrslt,
    // pictures
    Pict, Pngblip, Jpegblip, OtherBlip, Picw, Pich, Picwgoal, Pichgoal, Picscalex, Picscaley,
    // drawing objects: a floating picture is the shape property pib
    Shp, Shpinst, Shprslt, Sn, Sv, Shpleft, Shptop, Shpright, Shpbottom,
    // Unicode alternatives
    Upr, Ud,
};

// Looks a control word up; names longer than any RTF word are Unknown.
Kw lookupKeyword(std::string_view name);

} // namespace rtf::detail
// clang-format on
