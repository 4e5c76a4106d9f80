#pragma once

#include <vector>

// Least-squares smoothing of a weighted integer series in a basis of uniform
// B-splines (cubic inside, lower degrees at the ends), after the series is
// extended and mirrored at both ends.
class CSplineSchaetzung {
public:
    struct Info {
        int ordnung = 0;
        int K = 0;
        int n = 0;
    };

    CSplineSchaetzung() = default;
    virtual ~CSplineSchaetzung() = default;

    [[nodiscard]] int FelderAnlegen();
    [[nodiscard]] int RandErweitern();
    [[nodiscard]] int RandSpiegeln();
    [[nodiscard]] int GewichteSpiegeln();
    [[nodiscard]] int EndeAusEingabe();
    [[nodiscard]] int EndePunktspiegeln();
    [[nodiscard]] int EndGewichteSpiegeln();
    // 1 (previous result kept) when K < 1, the series spans fewer than 13
    // intervals, or the normal equations have no finite solution.
    [[nodiscard]] int Schaetzen();
    // -1 without a series or when the capacity is below its length.
    [[nodiscard]] int HoleFelder(int kapazitaet, int* gewichte, int* werte) const;
    [[nodiscard]] int AnzahlWerte(int* laenge) const;
    // The coefficient count.
    [[nodiscard]] int HoleKoeffizienten(Info* info, double* koeffizienten) const;

    // The pieces of degree 0 to 3 at sample i of an interval of K samples,
    // in the order D0, L1, L0, Q2, Q1, Q0, C3, C2, C1, C0.
    static void Stuecke(int K, int i, double* stuecke);

    int ordnung = 3;
    int K = 1;
    int n = 0;
    int m = 0;
    int einstellung = 0;
    const int* eingabeWerte = nullptr;
    const int* eingabeGewichte = nullptr;
    std::vector<double> werte;
    std::vector<int> gewichte;
    int versatz = 0;
    std::vector<double> koeffizienten;
};

// Holder of thirteen arrays; Freigabe frees them.
class CSplineInterpolation {
public:
    virtual ~CSplineInterpolation() = default;
    [[nodiscard]] int Freigabe();

    std::vector<double> felder[13];
};

[[nodiscard]] int SplineSchaetzungVorbereiten(CSplineSchaetzung* s, int n, int K, const int* gewichte, const int* werte, int m);
[[nodiscard]] int SplineSchaetzungVorbereitenFortgesetzt(CSplineSchaetzung* s, int einstellung, int n, int K, const int* gewichte,
                                           const int* werte, int m);
[[nodiscard]] int SplineSchaetzungGespiegelt(CSplineSchaetzung* s, int n, int K, const int* gewichte, const int* werte, int m);
[[nodiscard]] int SplineSchaetzungFortgesetzt(CSplineSchaetzung* s, int einstellung, int n, int K, const int* gewichte,
                                const int* werte, int m);
