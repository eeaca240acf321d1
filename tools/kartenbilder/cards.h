#pragma once

#include <QImage>

// Every picture the program ships, drawn at its final size, or with scale 2 at
// twice the pixels for high-resolution screens (same size in the picture's units).
namespace cards {

inline constexpr QSize largeSize{250, 389};
inline constexpr QSize smallSize{50, 78};
inline constexpr QSize logoSize{259, 287};

QImage largeSuitCard(int number, int scale); // 1..56
QImage smallSuitCard(int number, int scale);
QImage largeTrump(int trumpNumber, int scale); // 0..21
QImage smallTrump(int trumpNumber, int scale);

QImage back(int scale); // small size; drawn to look the same either way up
QImage logo(int scale);
QImage icon(int size); // transparent square

} // namespace cards
