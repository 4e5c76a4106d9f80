#pragma once

#include "CI2Matrix.h"
#include "DMatrix.h"

// Settings of the automatic white balance; every evaluation builds its own
// engine (RLAWBProcessing000) from them, so nothing passes from one call
// to the next. Maps must be square and at least 1000 wide.
class RalixAWBInterface {
public:
    virtual ~RalixAWBInterface() = default;

    [[nodiscard]] virtual int Version(int* a, int* b, int* c) = 0;
    [[nodiscard]] virtual int Reserviert() = 0;
    [[nodiscard]] virtual int SetzeMatrix(const double m[9]) = 0;
    [[nodiscard]] virtual int HoleMatrix(double m[9]) = 0;
    [[nodiscard]] virtual int SetzeSaettigung(int prozent) = 0;
    [[nodiscard]] virtual int HoleSaettigung(int* prozent) = 0;
    [[nodiscard]] virtual int SetzeWeissB(const double w[3]) = 0;
    [[nodiscard]] virtual int HoleWeissB(double w[3]) = 0;
    [[nodiscard]] virtual int SetzeWeissA(const double w[3]) = 0;
    [[nodiscard]] virtual int HoleWeissA(double w[3]) = 0;
    [[nodiscard]] virtual int SetzeParameter(const int i[3], const double d[4]) = 0;
    [[nodiscard]] virtual int HoleParameter(int i[3], double d[4]) = 0;
    [[nodiscard]] virtual int Weissabgleich(int variante, CI2Matrix& r, CI2Matrix& g, CI2Matrix& b, CI2Matrix& karte, double* x,
                              double* z, double resultat[3], int* guete, int* helligkeitsguete) = 0;
    [[nodiscard]] virtual int WeissabgleichIntern(int variante, CI2Matrix& r, CI2Matrix& g, CI2Matrix& b, double resultat[3],
                                    int* guete, int* helligkeitsguete) = 0;
    [[nodiscard]] virtual int MarkiereFarbe(int variante, CI2Matrix& karte, const double rgb[3], double* x, double* z,
                              int wert) = 0;
};

class RalixAWBInterface1 : public RalixAWBInterface {
public:
    // The side of the facade's own map: the chart's extent.
    static constexpr int kKartenSeite = 1000;

    // Identity matrix, both references (1, 1, 1), saturation at 95 % of
    // 16383, and the engine's own parameters.
    RalixAWBInterface1();
    ~RalixAWBInterface1() override;

    RalixAWBInterface1(const RalixAWBInterface1&) = delete;
    RalixAWBInterface1& operator=(const RalixAWBInterface1&) = delete;

    int Version(int* a, int* b, int* c) override;
    [[nodiscard]] int Reserviert() override { return 0; }
    int SetzeMatrix(const double m[9]) override;
    int HoleMatrix(double m[9]) override;
    int SetzeSaettigung(int prozent) override;
    [[nodiscard]] int HoleSaettigung(int* prozent) override;
    int SetzeWeissB(const double w[3]) override;
    [[nodiscard]] int HoleWeissB(double w[3]) override;
    int SetzeWeissA(const double w[3]) override;
    [[nodiscard]] int HoleWeissA(double w[3]) override;
    int SetzeParameter(const int i[3], const double d[4]) override;
    int HoleParameter(int i[3], double d[4]) override;
    // 0; 2 when memory runs out: the scores 0, the map cleared, the other
    // results as they were.
    int Weissabgleich(int variante, CI2Matrix& r, CI2Matrix& g, CI2Matrix& b, CI2Matrix& karte, double* x, double* z,
                      double resultat[3], int* guete, int* helligkeitsguete) override;
    // Into the facade's own map, allocated at the first call (2 as above,
    // also when the map cannot be allocated).
    int WeissabgleichIntern(int variante, CI2Matrix& r, CI2Matrix& g, CI2Matrix& b, double resultat[3], int* guete,
                            int* helligkeitsguete) override;
    // 0; 2 when memory runs out.
    [[nodiscard]] int MarkiereFarbe(int variante, CI2Matrix& karte, const double rgb[3], double* x, double* z, int wert) override;

    // The saturation level handed to the engine: MaxWert x SaettigungProzent / 100.
    int Pegel() const;
    const CI2Matrix& Karte() const { return karte; }

private:
    [[nodiscard]] int Auswerten(CI2Matrix& r, CI2Matrix& g, CI2Matrix& b, CI2Matrix& k, bool intern, double* x, double* z,
                  double resultat[3], int* guete, int* helligkeitsguete);

    DMatrix matrix{3, 3};
    double weissA[3] = {1, 1, 1};
    double weissB[3] = {1, 1, 1};
    int saettigungProzent = 95;
    int maxAnzahl = 100;
    int maxWert = 16383;
    double abSkala = 0.4;
    double reserviert = 0.0;
    double prozent = 0.1;
    double helligkeit = 85.0;
    CI2Matrix karte;
};
