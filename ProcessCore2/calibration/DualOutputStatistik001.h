#pragma once

#include <vector>

// Per grey value seen left of a two-output sensor's centre, the sum and the
// number of the differences left minus right, for each colour of the 2 x 2
// pattern. The left and right entries are the band means of one image, one
// per row pair.
class DualOutputStatistik001 {
public:
    DualOutputStatistik001() = default;
    virtual ~DualOutputStatistik001();

    // Accumulators for grey values 0 .. N, all zero; drops the entries.
    int Anlegen(int N);
    int SetzeWerteA(int anzahl, const int* v0, const int* v1, const int* v2, const int* v3);
    int SetzeWerteB(int anzahl, const int* v0, const int* v1, const int* v2, const int* v3);
    // Enters every left/right pair; 1 (nothing entered) when the two sides
    // hold different counts.
    int Akkumulieren();
    // One difference a - b at grey value a; a or b at or above N is no
    // valid sample and is not entered.
    int Eintragen(int a, int b, int* summen, int* anzahlen) const;
    // Bins of w grey values: (N + 1) / w bins (w <= 0 counts as 1), P[i] = i
    // and per channel the number of samples in bin i. Writes at most
    // 'kapazitaet' bins; returns the bin count written.
    int Anzahlen(int w, int kapazitaet, int* P, int* const W[4]) const;
    // Per channel the rounded mean difference of bin i, 0 when it holds
    // fewer than 'mindestAnzahl' samples or none.
    int Mittelwerte(int w, int mindestAnzahl, int kapazitaet, int* const M[4]) const;

    int FreigebenGruppe1();
    int FreigebenGruppe2();
    int FreigebenGruppe3();

    int N = 0;
    std::vector<int> S[4];
    std::vector<int> C[4];
    int linksAnzahl = 0;
    std::vector<int> L[4];
    int rechtsAnzahl = 0;
    std::vector<int> R[4];

private:
    [[nodiscard]] static int SetzeWerte(int anzahl, const int* const v[4], int& ziel, std::vector<int> (&felder)[4]);
};
