#pragma once

// The product's own names and addresses, used by the messages, the welcome text and
// the reading footer. The example domain stands until the product has a real one.
namespace produkt {

inline constexpr char name[] = "Velmora 2.0";
inline constexpr char webAdresse[] = "www.velmora.example";
inline constexpr char autorin[] = "Marlene Aurich";
inline constexpr char ort[] = "Birkenhain";
inline constexpr char spendenAdresse[] = "spende@velmora.example";
inline constexpr char spendenSeite[] = "https://www.paypal.com/donate";
inline constexpr char spendenKnopf[] = "VELMORA2020";

} // namespace produkt
