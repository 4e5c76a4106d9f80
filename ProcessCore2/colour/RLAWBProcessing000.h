#pragma once

#include "CI2Matrix.h"
#include "DMatrix.h"

#include <memory>

class RalixFarbtransformationsInterface1;
class RalixLabTransformationsInterface1;

// Automatic white balance between two reference lights A and B (camera
// RGB whites). The image goes into a chromaticity map (largest 10 L* per
// a*/b* cell, chart coordinates 0 .. 1000 with the neutral at 500); the
// spot where the brightest part of the map lies is projected onto the line
// through the chart points of A and B, and the camera RGB of the projected
// point is the white to balance to. Chart points are (x, 10 L*, z) with
// x, z = 500 + 10 k a* (100 / L*), 500 + 10 k b* (100 / L*).
//
// The map must be square and at least 1000 wide; marks and cells outside
// it are never written.
class RLAWBProcessing000 {
public:
    // m maps camera RGB to XYZ and must be 3 x 3.
    RLAWBProcessing000(int pegel, const DMatrix& m);
    virtual ~RLAWBProcessing000();

    RLAWBProcessing000(const RLAWBProcessing000&) = delete;
    RLAWBProcessing000& operator=(const RLAWBProcessing000&) = delete;

    virtual int SetzeWeisspunkte(const double a[3], const double b[3]);
    [[nodiscard]] virtual int SetzeWeisspunkteMitWeiss(const double a[3], const double w[3], const double b[3]);
    [[nodiscard]] virtual int AuswertenVariante(CI2Matrix& r, CI2Matrix& g, CI2Matrix& b, CI2Matrix& karte, double* x, double* z);
    virtual int Auswerten(CI2Matrix& r, CI2Matrix& g, CI2Matrix& b, CI2Matrix& karte, double* x, double* z);
    virtual int Ergebnis(double resultat[3], int* guete, int* helligkeitsguete);
    [[nodiscard]] virtual int ErstelleKarteVariante(CI2Matrix& r, CI2Matrix& g, CI2Matrix& b, CI2Matrix& karte);
    [[nodiscard]] virtual int ErstelleKarte(CI2Matrix& r, CI2Matrix& g, CI2Matrix& b, CI2Matrix& karte);
    virtual int SucheFleck(CI2Matrix& karte, double* x, double* z);
    virtual int MarkiereKarte(double x, double z, CI2Matrix& karte, int wert);
    virtual int KartenPunkt(const double rgb[3], double punkt[3]);
    [[nodiscard]] virtual int FarbeAusKartenPunkt(const double punkt[3], double rgb[3]);
    [[nodiscard]] virtual int Abstand(const double p[3], const double q[3], double* d);
    virtual int BewerteFleck();

    double WeissA[3] = {1, 1, 1};
    double Weiss[3] = {1, 1, 1};
    double WeissB[3] = {1, 1, 1};
    double Resultat[3] = {1, 1, 1};
    double PunktA[3] = {500, 1000, 500};
    double PunktB[3] = {500, 1000, 500};
    double Fleck[3] = {-1, 1000, -1};
    double Projektion[3] = {500, 1000, 500};
    double Lage = 0.0;
    double Ueberstand = 0.3;
    double Abweichung = 0.0;
    double Strafe = 50.0;
    int Guete = 0;
    double AbSkala = 0.4;
    int Helligkeitsguete = 0;
    int MaxAnzahl = 100;
    double Prozent = 0.1;
    double Helligkeit = 85.0;
    int Pegel = 0;

private:
    // The colour scaled so that its largest component is Pegel, as XYZ.
    void NachPegelXYZ(const double rgb[3], double xyz[3]);

    std::unique_ptr<RalixFarbtransformationsInterface1> NachXYZ;
    std::unique_ptr<RalixFarbtransformationsInterface1> NachRGB;
    std::unique_ptr<RalixLabTransformationsInterface1> Lab;
};
