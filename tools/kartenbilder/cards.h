#pragma once

#include <QImage>

// Every picture the program ships, drawn at its final size.
namespace cards {

inline constexpr QSize largeSize{250, 389};
inline constexpr QSize smallSize{50, 78};
inline constexpr QSize logoSize{259, 287};

QImage largeSuitCard(int number); // 1..56
QImage smallSuitCard(int number);
QImage largeTrump(int trumpNumber); // 0..21
QImage smallTrump(int trumpNumber);

QImage back(); // small size; drawn to look the same either way up
QImage logo();
QImage icon(int size); // transparent square

} // namespace cards
