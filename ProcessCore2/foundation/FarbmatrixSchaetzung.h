#pragma once

#include "DMatrix.h"
#include "DVektor.h"
#include "FarbTripel.h"
#include "FarbTripelVektor.h"

// Estimates the 3 x 3 matrix that maps camera triples onto XYZ targets by
// least squares in channel-sum-normalised units, with every row of the
// normalised matrix summing to 1; that constraint makes the matrix carry
// the source mean exactly onto the target mean. Built for one estimate.
class FarbmatrixSchaetzung {
public:
    FarbmatrixSchaetzung();

    FarbmatrixSchaetzung(const FarbmatrixSchaetzung&) = delete;
    FarbmatrixSchaetzung& operator=(const FarbmatrixSchaetzung&) = delete;

    // Each list divided by its channel sums; the mean kept. 0.
    int SetQuellFarben(const FarbTripelVektor& quellen);
    int SetZielFarben(const FarbTripelVektor& ziele);
    // The estimate in absolute units into `matrix` (3 x 3), the source mean
    // and its image, and Lab(target) - Lab(matrix . source) per target
    // relative to the target mean. 0.
    int Berechne(const FarbTripelVektor& quellen, const FarbTripelVektor& ziele, Sensor_RGB& quellWeiss,
                 CIE_XYZ& zielWeiss, DMatrix& matrix, FarbTripelVektor& labFehler);
    // Absolute to normalised units: out = D_T^-1 . in . D_S, with D_S and
    // D_T the diagonals n * mean. 0; out unchanged unless both are 3 x 3.
    int BerechneMatrix(DMatrix& out, const DMatrix& in);
    // Normalised to absolute units: out = D_T . in . D_S^-1. 0.
    int BerechneMatrixUndWeiss(const DMatrix& in, DMatrix& out);
    // BerechneMatrix with the given whites in place of the list means. 0.
    [[nodiscard]] int NormiereMitWeiss(const FarbTripelVektor& quellen, const FarbTripelVektor& ziele, const Sensor_RGB& quellWeiss,
                         const CIE_XYZ& zielWeiss, DMatrix& out, const DMatrix& in);
    // BerechneMatrixUndWeiss, then the list means out. 0.
    [[nodiscard]] int EntnormiereUndHoleWeiss(const FarbTripelVektor& quellen, const FarbTripelVektor& ziele, Sensor_RGB& quellWeiss,
                                CIE_XYZ& zielWeiss, const DMatrix& in, DMatrix& out);
    // M' row i = m_i. 0.
    int ErgebnisZeilen();

    int n = 0;
    Sensor_RGBVektor quelleNorm;
    CIE_XYZVektor zielNorm;
    Sensor_RGB quellMittel;
    CIE_XYZ zielMittel;
    DMatrix Css;
    DMatrix Cts;
    DMatrix A;
    DMatrix Ainv;
    DVektor b[3];
    DVektor m[3];
    DMatrix Mnorm;
};

// out[i][j] = sum_k a_k[i] b_k[j] over max(count a, count b) entries, the
// shorter list repeating its entry 0. -1 unless out is 3 x 3, else 0.
[[nodiscard]] int KreuzMomente3x3(const FarbTripelVektor& a, const FarbTripelVektor& b, DMatrix& out);
// The first two normal equations minus the third, and the row-sum
// constraint. -1 unless both are 3 x 3, else 0.
[[nodiscard]] int SystemMatrixAusMomenten(const DMatrix& C, DMatrix& out);
// (C[i][0] - C[i][2], C[i][1] - C[i][2], 1). -1 for a bad row or sizes.
[[nodiscard]] int RechteSeiteAusMomenten(int i, const DMatrix& C, DVektor& out);
