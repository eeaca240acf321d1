/*
 * Translates the name of a control word into the Kw value the parser switches on. The names sit in
 * one constant list, and a fixed hash table of indexes into that list is built on the first lookup
 * and not changed afterwards. Building and looking up use the same hash, mask and step, so both
 * walk the same slots and an empty slot proves that a name is absent. Several spellings can share
 * one Kw, which keeps the parser's switches short.
 */
#include "rtf/RtfKeywords.h"

#include <array>
#include <cstring>
#include <vector>

// clang-format off
namespace rtf::detail {

namespace {

// One spelling and its meaning. The name views a string literal, so it stays valid for the whole
// run of the program.
struct Entry {
    std::string_view name;
    Kw kw;
};

// Names are compared exactly, including case, as in mmathPr. Listing a word also changes how \*
// treats it: controlWord skips a starred group when its word is Unknown, so a word that needs no
// action but whose group must be read is listed as Ignore or TextDest. Should a name appear twice,
// the earlier entry wins, because it is met first when probing.
constexpr Entry kEntries[] = {
    {"rtf", Kw::Rtf}, {"ansi", Kw::Ansi}, {"mac", Kw::Mac}, {"pc", Kw::Pc}, {"pca", Kw::Pca},
    {"ansicpg", Kw::Ansicpg}, {"deff", Kw::Deff}, {"uc", Kw::Uc}, {"u", Kw::U}, {"bin", Kw::Bin},

    {"fonttbl", Kw::Fonttbl}, {"colortbl", Kw::Colortbl}, {"stylesheet", Kw::Stylesheet},
    {"fcharset", Kw::Fcharset}, {"cpg", Kw::Cpg}, {"red", Kw::Red}, {"green", Kw::Green},
    {"blue", Kw::Blue}, {"s", Kw::S}, {"cs", Kw::Cs}, {"ds", Kw::Ds}, {"ts", Kw::Ts},
    {"sbasedon", Kw::Sbasedon},

    {"plain", Kw::Plain}, {"f", Kw::F}, {"fs", Kw::Fs}, {"b", Kw::B}, {"i", Kw::I},
    {"ul", Kw::Ul}, {"ulnone", Kw::Ulnone}, {"uld", Kw::Uld}, {"uldash", Kw::Uldash},
    {"uldashd", Kw::Uldashd}, {"uldashdd", Kw::Uldashdd}, {"ulwave", Kw::Ulwave},
    {"ulhwave", Kw::Ulwave}, {"ululdbwave", Kw::Ulwave}, {"ulw", Kw::Ul}, {"uldb", Kw::Ul},
    {"ulth", Kw::Ul}, {"ulthd", Kw::Uld}, {"ulthdash", Kw::Uldash}, {"ulldash", Kw::Uldash},
    {"ulthldash", Kw::Uldash}, {"ulthdashd", Kw::Uldashd}, {"ulthdashdd", Kw::Uldashdd},
    {"strike", Kw::Strike}, {"striked", Kw::Strike}, {"sub", Kw::Sub}, {"super", Kw::Super},
    {"nosupersub", Kw::Nosupersub}, {"up", Kw::Up}, {"dn", Kw::Dn}, {"cf", Kw::Cf}, {"cb", Kw::Cb}, {"chcbpat", Kw::Cb},
    {"highlight", Kw::Highlight}, {"caps", Kw::Caps}, {"scaps", Kw::Scaps}, {"v", Kw::V},

    {"pard", Kw::Pard}, {"li", Kw::Li}, {"lin", Kw::Li}, {"ri", Kw::Ri}, {"rin", Kw::Ri},
    {"fi", Kw::Fi}, {"ql", Kw::Ql}, {"qc", Kw::Qc}, {"qr", Kw::Qr}, {"qj", Kw::Qj},
    {"qd", Kw::Qj}, {"sb", Kw::Sb}, {"sa", Kw::Sa}, {"sl", Kw::Sl}, {"slmult", Kw::Slmult},
    {"keep", Kw::Keep}, {"pagebb", Kw::Pagebb}, {"intbl", Kw::Intbl}, {"itap", Kw::Itap},

    {"par", Kw::Par}, {"line", Kw::Line}, {"lbr", Kw::Line}, {"page", Kw::Page},
    {"sect", Kw::Sect}, {"tab", Kw::Tab}, {"cell", Kw::Cell}, {"row", Kw::Row},
    {"nestcell", Kw::Nestcell}, {"nestrow", Kw::Nestrow},
    {"trowd", Kw::Trowd}, {"trleft", Kw::Trleft}, {"cellx", Kw::Cellx}, {"clmgf", Kw::Clmgf},
    {"clmrg", Kw::Clmrg}, {"clvmgf", Kw::Clvmgf}, {"clvmrg", Kw::Clvmrg}, {"clcbpat", Kw::Clcbpat},
    {"clvertalt", Kw::Clvertalt}, {"clvertalc", Kw::Clvertalc}, {"clvertalb", Kw::Clvertalb},
    {"footnote", Kw::Footnote}, {"chftn", Kw::Chftn},
    {"emdash", Kw::Emdash}, {"endash", Kw::Endash}, {"bullet", Kw::Bullet},
    {"lquote", Kw::Lquote}, {"rquote", Kw::Rquote}, {"ldblquote", Kw::Ldblquote},
    {"rdblquote", Kw::Rdblquote}, {"emspace", Kw::Emspace}, {"enspace", Kw::Enspace},
    {"qmspace", Kw::Qmspace}, {"zwj", Kw::Zwj}, {"zwnj", Kw::Zwnj}, {"ltrmark", Kw::Ltrmark},
    {"rtlmark", Kw::Rtlmark},

    {"field", Kw::Field}, {"fldinst", Kw::Fldinst}, {"fldrslt", Kw::Fldrslt},

    {"pict", Kw::Pict}, {"pngblip", Kw::Pngblip}, {"jpegblip", Kw::Jpegblip},
    {"emfblip", Kw::OtherBlip}, {"wmetafile", Kw::OtherBlip}, {"macpict", Kw::OtherBlip},
    {"pmmetafile", Kw::OtherBlip}, {"dibitmap", Kw::OtherBlip}, {"wbitmap", Kw::OtherBlip},
    {"picw", Kw::Picw}, {"pich", Kw::Pich}, {"picwgoal", Kw::Picwgoal},
    {"pichgoal", Kw::Pichgoal}, {"picscalex", Kw::Picscalex}, {"picscaley", Kw::Picscaley},

    {"upr", Kw::Upr}, {"ud", Kw::Ud},

    // Groups whose text is shown: list numbers, the picture wrapper of newer Word,
    // the fallback of drawing objects and nested table properties (they hold \nestrow).
    {"pntext", Kw::ListText}, {"listtext", Kw::ListText}, {"shppict", Kw::TextDest},
    {"nesttableprops", Kw::TextDest},
    {"shp", Kw::Shp}, {"shpinst", Kw::Shpinst}, {"shprslt", Kw::Shprslt}, {"sn", Kw::Sn}, {"sv", Kw::Sv},
    {"shpleft", Kw::Shpleft}, {"shptop", Kw::Shptop}, {"shpright", Kw::Shpright}, {"shpbottom", Kw::Shpbottom},

    // Containers whose parts decide for themselves.
    {"object", Kw::Ignore}, {"result", Kw::Ignore}, {"shpgrp", Kw::Ignore},

    // Groups that never show: many older writers don't mark them with \*.
    {"info", Kw::SkipDest}, {"header", Kw::SkipDest}, {"headerl", Kw::SkipDest},
    {"headerr", Kw::SkipDest}, {"headerf", Kw::SkipDest}, {"footer", Kw::SkipDest},
    {"footerl", Kw::SkipDest}, {"footerr", Kw::SkipDest}, {"footerf", Kw::SkipDest},
    {"annotation", Kw::SkipDest}, {"atnid", Kw::SkipDest},
    {"atnauthor", Kw::SkipDest}, {"atndate", Kw::SkipDest}, {"atnicn", Kw::SkipDest},
    {"atnref", Kw::SkipDest}, {"atntime", Kw::SkipDest}, {"atrfend", Kw::SkipDest},
    {"atrfstart", Kw::SkipDest}, {"bkmkstart", Kw::SkipDest}, {"bkmkend", Kw::SkipDest},
    {"listtable", Kw::SkipDest}, {"listoverridetable", Kw::SkipDest},
    {"revtbl", Kw::SkipDest}, {"rsidtbl", Kw::SkipDest}, {"generator", Kw::SkipDest},
    {"themedata", Kw::SkipDest}, {"colorschememapping", Kw::SkipDest},
    {"latentstyles", Kw::SkipDest}, {"datastore", Kw::SkipDest}, {"xmlnstbl", Kw::SkipDest},
    {"filetbl", Kw::SkipDest}, {"userprops", Kw::SkipDest}, {"docvar", Kw::SkipDest},
    {"objdata", Kw::SkipDest}, {"objclass", Kw::SkipDest}, {"objname", Kw::SkipDest},
    {"private", Kw::SkipDest}, {"template", Kw::SkipDest}, {"xe", Kw::SkipDest},
    {"tc", Kw::SkipDest}, {"txe", Kw::SkipDest}, {"rxe", Kw::SkipDest}, {"pn", Kw::SkipDest},
    {"pnseclvl", Kw::SkipDest}, {"pntxta", Kw::SkipDest}, {"pntxtb", Kw::SkipDest},
    {"nonshppict", Kw::SkipDest}, {"nonesttables", Kw::SkipDest},
    {"ftnsep", Kw::SkipDest}, {"ftnsepc", Kw::SkipDest}, {"ftncn", Kw::SkipDest},
    {"aftnsep", Kw::SkipDest}, {"aftnsepc", Kw::SkipDest}, {"aftncn", Kw::SkipDest},
    {"falt", Kw::SkipDest}, {"panose", Kw::SkipDest}, {"fontemb", Kw::SkipDest},
    {"fontfile", Kw::SkipDest}, {"keycode", Kw::SkipDest}, {"pgdsctbl", Kw::SkipDest},
    {"title", Kw::SkipDest}, {"subject", Kw::SkipDest}, {"author", Kw::SkipDest},
    {"operator", Kw::SkipDest}, {"keywords", Kw::SkipDest}, {"comment", Kw::SkipDest},
    {"doccomm", Kw::SkipDest}, {"blipuid", Kw::SkipDest}, {"picprop", Kw::SkipDest},
    {"do", Kw::SkipDest}, {"mmathPr", Kw::SkipDest}, {"wgrffmtfilter", Kw::SkipDest},
};

// Longer names are turned away before hashing, so an entry above this length could not be found.
// There is ample room: colorschememapping has 18 letters.
constexpr size_t kMaxLen = 32;
// The power of two lets a mask with kBuckets - 1 stand in for a modulo. At least one slot has to
// stay free, or the search for an unlisted name would not end.
constexpr size_t kBuckets = 1024; // power of two, well above the number of entries

// 32-bit FNV-1a: each byte is XORed in, then the value is multiplied. Unsigned arithmetic wraps,
// so overflow is well defined.
uint32_t hashName(std::string_view s)
{
    uint32_t h = 2166136261u;
    // Reading the bytes as unsigned char keeps values above 127 from being sign-extended, so the
    // hash is the same whether plain char is signed or not.
    for (unsigned char c : s)
        h = (h ^ c) * 16777619u;
    return h;
}

// Open addressing over a small fixed table: the lookup runs for every control word.
struct Table {
    // Index into kEntries, or -1 for a free slot. An index below 1024 fits easily into 16 bits,
    // which keeps the table at 2 KB.
    std::array<int16_t, kBuckets> slots;
    Table()
    {
        // Must come first: 0 is a valid index (the entry "rtf"), so zeroed slots would look taken.
        slots.fill(-1);
        for (size_t i = 0; i < std::size(kEntries); ++i) {
            uint32_t h = hashName(kEntries[i].name) & (kBuckets - 1);
            // Linear probing: when the home slot is taken, the next free one is used. The mask
            // wraps at the end, so after slot 1023 comes (1023 + 1) & 1023 = 0.
            while (slots[h] >= 0)
                h = (h + 1) & (kBuckets - 1);
            slots[h] = int16_t(i);
        }
    }
};

} // namespace

// Returns the meaning of a word given without its backslash and number. The cost is one hash and
// usually a few comparisons, however long the list grows within the table.
Kw lookupKeyword(std::string_view name)
{
    // Built when the first word is looked up; C++ guarantees that this happens once, even with
    // several threads.
    static const Table table;
    // An empty name would hash to some slot as well, but no entry is empty, so it is answered at
    // once.
    if (name.size() > kMaxLen || name.empty())
        return Kw::Unknown;
    uint32_t h = hashName(name) & (kBuckets - 1);
    // Entries are not removed, so a chain of taken slots has no gaps and the first free slot ends
    // the search.
    while (table.slots[h] >= 0) {
        // The full names are compared, since different words can share a home slot or be pushed
        // into each other's chain.
        const Entry& e = kEntries[table.slots[h]];
        if (e.name == name)
            return e.kw;
        // Has to be the same step as in the constructor, or displaced entries would be missed.
        h = (h + 1) & (kBuckets - 1);
    }
    return Kw::Unknown;
}

} // namespace rtf::detail
// clang-format on
