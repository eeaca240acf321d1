#pragma once

#include "rtf/RtfUnits.h"

#include <QRect>

#include <cmath>

// Window and control geometry is kept in twips; the screen works in pixels.
namespace twips {

inline constexpr double perPixel = rtf::kTwipsPerPixel;

inline int toPixels(double t) { return static_cast<int>(std::lround(t / perPixel)); }
inline double fromPixels(int px) { return px * perPixel; }

// A rectangle given in twips, on the screen.
inline QRect rectToPixels(double left, double top, double width, double height)
{
    return {toPixels(left), toPixels(top), toPixels(width), toPixels(height)};
}

} // namespace twips
