#pragma once

namespace rtf {

// Twips per device-independent pixel: RTF measures in twips, as the windows do.
inline constexpr int kTwipsPerPixel = 15;

} // namespace rtf
