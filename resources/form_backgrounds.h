#pragma once
// Where the printed forms drawn over a background picture take their values:
// the cash count sheet and the two pages of the donation receipt. The print
// engine writes at these places and the pictures carried as "ImgFicCai400",
// "ImgRtdPA" and "ImgRtdPB" (made by make_backgrounds.cpp) draw their boxes
// around them, so one table keeps both in step.
//
// Coordinates are 0.01 mm on an A4 portrait sheet, edges left, top, right,
// bottom. Each picture covers the zone kZone exactly.

#include <array>

namespace fonds {

struct Bords {
    int Left, Top, Right, Bottom;
};

inline constexpr Bords kZone{600, 700, 20100, 28700};

// Cash count sheet: one row per denomination, seven notes then eight coins.
inline constexpr int kLignesCaisse = 15;
inline constexpr int kPasLigneCaisse = 900;
inline constexpr Bords LigneQuantite(int i) { return {8700, 6800 + 900 * i, 11000, 7100 + 900 * i}; }
inline constexpr Bords LigneTotal(int i) { return {12400, 6800 + 900 * i, 16400, 7100 + 900 * i}; }
inline constexpr Bords kCaiNomDoc{3800, 3500, 18500, 4000};
inline constexpr Bords kCaiRmqA{3600, 25200, 18500, 25500};
inline constexpr Bords kCaiRmqB{3600, 26000, 18500, 26300};
inline constexpr Bords kCaiTotG{11400, 21200, 15400, 21500};
inline constexpr Bords kCaiDateDoc{5500, 4700, 9500, 5100};

// A date written as day, month and year fields side by side on one line.
struct ChampsDate {
    Bords Jour, Mois, An;
};
inline constexpr ChampsDate Date(int j1, int j2, int m1, int m2, int a1, int a2, int top, int bottom)
{
    return {{j1, top, j2, bottom}, {m1, top, m2, bottom}, {a1, top, a2, bottom}};
}

// Donation receipt, page 1: the beneficiary.
inline constexpr Bords kNumRecu{16400, 1600, 19900, 2200};
inline constexpr Bords kNomBenef{6000, 3800, 19200, 4300};
inline constexpr Bords kAdresseABenef{4200, 4600, 19900, 5100};
inline constexpr Bords kAdresseBBenef{4200, 5000, 19900, 5500};
inline constexpr Bords kCpBenef{3800, 5600, 5200, 6100};
inline constexpr Bords kVilleBenef{7500, 5600, 19900, 6100};
inline constexpr std::array<Bords, 3> kObjet{{{4200, 6700, 19900, 7200},
                                              {4200, 7100, 19900, 7600},
                                              {4200, 7500, 19900, 8000}}};
// The three dates of box 1.
inline constexpr ChampsDate kDateCase1A = Date(13800, 14400, 14800, 15300, 15600, 16600, 9750, 10200);
inline constexpr ChampsDate kDateCase1B = Date(3950, 4500, 4800, 5400, 5600, 6450, 10150, 10650);
inline constexpr ChampsDate kDateCase1C = Date(16800, 17400, 17500, 18000, 18200, 19100, 10600, 11100);
// The name of the other organisation (box 19): one line centred on y 26350.
inline constexpr Bords kAutreOrganisme{5200, 26100, 19000, 26600};

// The 19 boxes of the kind of organisation, by box number 1 to 19: where
// the "X" of box k is written.
inline constexpr int kCasesPA1 = 19;
inline constexpr std::array<int, kCasesPA1> kHautCasePA1{9800,  11400, 12600, 13400, 14100, 14800, 16000,
                                                          16700, 17400, 18150, 19350, 21000, 21700, 22800,
                                                          23600, 24300, 25050, 25750, 26500};
inline constexpr std::array<int, kCasesPA1> kBasCasePA1{10200, 11800, 13000, 13800, 14500, 15200, 16400,
                                                         17100, 17800, 18550, 19750, 21400, 22100, 23250,
                                                         24000, 24700, 25450, 26150, 26900};
inline constexpr Bords CroixPA1(int k)
{
    return {1700 - 170, kHautCasePA1[k - 1] + 20, 2050 - 170, kBasCasePA1[k - 1] + 20};
}

// Page 2: the donor, the amount and the dates.
inline constexpr Bords kNomDonat{3000, 2800, 19500, 3300};
inline constexpr Bords kAdresseADonat{3700, 3700, 19500, 4200};
inline constexpr Bords kAdresseBDonat{3700, 4100, 19500, 4600};
inline constexpr Bords kCpDonat{3600, 4700, 19500, 5200};
inline constexpr Bords kVilleDonat{7700, 4700, 19500, 5200};
inline constexpr Bords kSommeChiffres{8300, 7300, 10900, 7800};
inline constexpr Bords kSommeLettres{5700, 8250, 19500, 8750};
inline constexpr ChampsDate kDateVersement = Date(6800, 7400, 8000, 8700, 9600, 11000, 9150, 9550);
inline constexpr ChampsDate kDateDocument = Date(14000, 14500, 14800, 15300, 15700, 16800, 24900, 25300);

// The four choices of page 2, box k of each at Cases[k - 1]; the "X" is
// written 1.7 mm left of and 0.2 mm above the box's place.
struct ChoixPB {
    int Nombre;
    std::array<Bords, 4> Cases;
};
inline constexpr std::array<ChoixPB, 4> kChoixPB{{
    {3, {{{5300, 10650, 5700, 11100}, {10300, 10650, 10700, 11100}, {15300, 10650, 15700, 11100}}}},
    {4,
     {{{1550, 12450, 1950, 12900},
       {5800, 12450, 6200, 12900},
       {11600, 12450, 12000, 12900},
       {16400, 12450, 16800, 12900}}}},
    {3, {{{1550, 14700, 1950, 15100}, {5800, 14700, 6200, 15100}, {11600, 14700, 12000, 15100}}}},
    {3, {{{1550, 16900, 1950, 17300}, {5800, 16900, 6200, 17300}, {11600, 16900, 12000, 17300}}}},
}};
inline constexpr Bords CroixPB(int Liste, int k)
{
    const Bords &c = kChoixPB[Liste - 1].Cases[k - 1];
    return {c.Left - 170, c.Top - 20, c.Right - 170, c.Bottom - 20};
}

} // namespace fonds
