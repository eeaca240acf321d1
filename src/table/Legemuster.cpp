/*
 * Answers questions about spread patterns from two constant tables, one of captions and one of
 * frame places. Callers count patterns and positions from 1, so each lookup subtracts 1. The file
 * names are built on the stem or the number.
 */
#include "table/Legemuster.h"

namespace legemuster {

namespace {

struct Muster {
    const char* stamm;
    // Indexed by position, not by caption: for pattern 2, position 1 reads index 0 of the second
    // row and gives caption 4.
    std::array<int, positionen> nummern; // 0: position unused
};

// One row per pattern, the label captions of pos1 … pos9.
constexpr std::array<Muster, anzahl> tabelle{{
    {"3karten", {1, 2, 3, 0, 0, 0, 0, 0, 0}},
    {"beziehung", {4, 1, 5, 2, 3, 0, 0, 0, 0}},
    {"absichten", {4, 3, 0, 1, 5, 2, 6, 0, 0}},
    {"blinderfleck", {1, 2, 0, 0, 0, 3, 4, 0, 0}},
    {"fegefeuer", {1, 2, 0, 0, 0, 3, 4, 0, 0}},
    {"kleineskreuz", {1, 4, 0, 0, 0, 2, 3, 0, 0}},
    {"pyramide", {4, 1, 5, 2, 3, 6, 7, 8, 9}},
}};

// Five columns 1200 twips apart, three rows 1800 apart.
constexpr std::array<Platz, positionen> plaetze{{
    {5760, 9240},
    {5760, 7440},
    {5760, 5640},
    {4560, 7440},
    {6960, 7440},
    {4560, 9240},
    {6960, 9240},
    {3360, 9240},
    {8160, 9240},
}};

} // namespace

bool gueltig(int muster) { return muster >= 1 && muster <= anzahl; }

QString dateistamm(int muster) { return gueltig(muster) ? QString::fromLatin1(tabelle[muster - 1].stamm) : QString(); }

int nummer(int muster, int position)
{
    // Out-of-range arguments give 0, the same answer as an unused position, so benutzt needs no
    // check of its own.
    if (!gueltig(muster) || position < 1 || position > positionen)
        return 0;
    return tabelle[muster - 1].nummern[position - 1];
}

bool benutzt(int muster, int position) { return nummer(muster, position) != 0; }

// Unlike nummer, this has no fallback value: at() throws std::out_of_range for a position outside
// 1 to 9.
Platz platz(int position) { return plaetze.at(position - 1); }

QString legendendatei(int muster)
{
    return QStringLiteral("\\texte\\leg-") + dateistamm(muster) + QStringLiteral(".txt");
}

QString vorlagendatei(int muster)
{
    return QStringLiteral("\\texte\\vorlage-") + dateistamm(muster) + QStringLiteral(".txt");
}

QString beschriftungsdatei(int muster) { return QStringLiteral("\\texte\\opt-%1.txt").arg(muster); }

} // namespace legemuster
