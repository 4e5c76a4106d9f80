#pragma once

#include "CI2Matrix.h"
#include "ColorCheckerFunktionen001.h"
#include "DVektor.h"
#include "FarbTripel.h"
#include "FarbTripelVektor.h"
#include "KalibriereKoeffModell000.h"
#include "RalixFarbtransformationsInterface1.h"

#include <memory>
#include <type_traits>

class ProzessPrmListe;

// The colour calibration facade: spectral data of a calibration, the chart
// values per patch, chart search and colour-temperature functions. Its
// parameter blocks are filed under module code 10. Every operation runs on
// the caller's thread; the facade is not shared between threads.
class RalixFarbmanagementInterface {
public:
    virtual ~RalixFarbmanagementInterface() = default;
    [[nodiscard]] virtual int Version(int* major, int* minor, int* patch) = 0;
    [[nodiscard]] virtual int Reserviert() = 0;

    [[nodiscard]] virtual int SetzePrmWerte(int id, const int* ints, const double* doubles) = 0;
    [[nodiscard]] virtual int HolePrmWerte(int id, int* ints, double* doubles) = 0;
    [[nodiscard]] virtual int PrmGroesse(int id, int* nInts, int* nDoubles) = 0;
    [[nodiscard]] virtual int PrmName(int id, char* name) = 0;
    [[nodiscard]] virtual int PrmStandardName(int id, char* name) = 0;
    [[nodiscard]] virtual int SetzePrmName(int id, const char* name) = 0;
    [[nodiscard]] virtual int PrmNameZuId(int* id, const char* name) = 0;
    [[nodiscard]] virtual int SchreibePrmBlock(int id, int index, ProzessPrmListe* list) = 0;
    [[nodiscard]] virtual int SchreibeAllePrmBloecke(ProzessPrmListe* list, int index) = 0;
    [[nodiscard]] virtual int LesePrmBlock(int id, int index, ProzessPrmListe* list) = 0;
    [[nodiscard]] virtual int LeseAllePrmBloecke(ProzessPrmListe* list, int index) = 0;
    [[nodiscard]] virtual int SchreibePrmBlockEigeneListe(int id, int index) = 0;
    [[nodiscard]] virtual int SchreibeAllePrmBloeckeEigeneListe(int index) = 0;
    [[nodiscard]] virtual int LesePrmBlockEigeneListe(int id, int index) = 0;
    [[nodiscard]] virtual int LeseAllePrmBloeckeEigeneListe(int index) = 0;
    [[nodiscard]] virtual int PrmBloeckeInListe(int id, int capacity, int* count, int* indices, ProzessPrmListe* list) = 0;
    [[nodiscard]] virtual int PrmBloeckeInEigenerListe(int id, int capacity, int* count, int* indices) = 0;
    [[nodiscard]] virtual int LoeschePrmBlock(int id, int index, ProzessPrmListe* list) = 0;
    [[nodiscard]] virtual int LoeschePrmBlockEigeneListe(int id, int index) = 0;
    [[nodiscard]] virtual int PrmBloeckeInListeUnsortiert(int id, int capacity, int* count, int* indices,
                                            ProzessPrmListe* list) = 0;
    [[nodiscard]] virtual int PrmIdListe(int capacity, int* count, int* ids) = 0;
    [[nodiscard]] virtual int SetzeEigeneListe(ProzessPrmListe* list) = 0;
    [[nodiscard]] virtual int HoleEigeneListe(ProzessPrmListe** list) = 0;
    [[nodiscard]] virtual int SetzeMaximalwert(int value) = 0;
    [[nodiscard]] virtual int HoleMaximalwert() = 0;

    [[nodiscard]] virtual int SetzeTafelSpektren(const CI2Matrix& spektren, int zeilen, int weissIndex) = 0;
    [[nodiscard]] virtual int SetzeTafelSpektrenEinfach(const CI2Matrix& spektren, int wert) = 0;
    [[nodiscard]] virtual int HoleTafelSpektren(CI2Matrix& out, int* zeilen, int* weissIndex) = 0;
    [[nodiscard]] virtual int HoleTafelSpektrenEinfach(CI2Matrix& out, int* zeilen) = 0;
    [[nodiscard]] virtual int SetzeLichtSpektrum(const DVektor& werte, int start, int ende, int schritt) = 0;
    [[nodiscard]] virtual int HoleLichtSpektrum(DVektor& out, int* start, int* ende, int* schritt) = 0;
    [[nodiscard]] virtual int SetzeLichtSkalierung(double skalierung) = 0;
    [[nodiscard]] virtual int HoleLichtSkalierung(double* skalierung) = 0;
    [[nodiscard]] virtual int SetzeFilterSpektrum(const DVektor& werte, int start, int ende, int schritt) = 0;
    [[nodiscard]] virtual int HoleFilterSpektrum(DVektor& out, int* start, int* ende, int* schritt) = 0;
    [[nodiscard]] virtual int SetzeNormspektralwerte(const FarbTripelVektor& werte, int start, int ende, int schritt) = 0;
    [[nodiscard]] virtual int HoleNormspektralwerte(FarbTripelVektor& out, int* start, int* ende, int* schritt) = 0;
    [[nodiscard]] virtual int SetzeRGBSpektrum(const FarbTripelVektor& werte, int start, int ende, int schritt) = 0;
    [[nodiscard]] virtual int HoleRGBSpektrum(FarbTripelVektor& out, int* start, int* ende, int* schritt) = 0;
    [[nodiscard]] virtual int LichtXYZProdukteListe(FarbTripelVektor& out) = 0;
    [[nodiscard]] virtual int LichtRGBProdukteNormiert(FarbTripelVektor& out, int modus) = 0;
    [[nodiscard]] virtual int LichtFilterRGBProdukteNormiert(FarbTripelVektor& out, int modus) = 0;

    [[nodiscard]] virtual int SetzeAusgabePrimaervalenzen(const CIE_XYZ& rot, const CIE_XYZ& gruen, const CIE_XYZ& blau,
                                            const CIE_XYZ& weiss) = 0;
    [[nodiscard]] virtual int HoleAusgabePrimaervalenzen(CIE_XYZ& rot, CIE_XYZ& gruen, CIE_XYZ& blau, CIE_XYZ& weiss) = 0;
    [[nodiscard]] virtual int SetzeZielweissAusTripel(const CIE_XYZ& weiss) = 0;
    [[nodiscard]] virtual int HoleZielweiss(CIE_XYZ& weiss) = 0;
    [[nodiscard]] virtual int SetzeZielweiss(const CIE_XYZ& weiss, int kennung, double temperatur) = 0;
    [[nodiscard]] virtual int HoleZielweissMitWerten(CIE_XYZ& weiss, int* kennung, double* temperatur) = 0;
    [[nodiscard]] virtual int SetzeMaske(const IVektor& maske) = 0;
    [[nodiscard]] virtual int SetzeMaskenBereich(int von, int bis) = 0;
    [[nodiscard]] virtual int HoleMaske(IVektor& maske) = 0;
    [[nodiscard]] virtual int HoleMaskenBereich(int* von, int* bis) = 0;
    [[nodiscard]] virtual int HoleMaskeMitKennung(IVektor& maske, int* kennung) = 0;
    [[nodiscard]] virtual int SetzeMaskenGewichte(const Sensor_RGB& gewichte) = 0;
    [[nodiscard]] virtual int HoleMaskenGewichte(Sensor_RGB& gewichte) = 0;
    [[nodiscard]] virtual int HoleWeisspunkte(CIE_XYZ& kameraweiss, Sensor_RGB& referenzRGB, CIE_XYZ& zweitweiss) = 0;
    [[nodiscard]] virtual int HoleKameraweiss(CIE_XYZ& kameraweiss, Sensor_RGB& referenzRGB) = 0;
    [[nodiscard]] virtual int SetzeZweitweiss(const CIE_XYZ& weiss) = 0;

    [[nodiscard]] virtual int SetzeXYZVektor240(const FarbTripelVektor& xyz) = 0;
    [[nodiscard]] virtual int KopiereXYZVektor(FarbTripelVektor& out) = 0;
    [[nodiscard]] virtual int SetzeXYZVektor(const FarbTripelVektor& xyz, int tafeltyp, int referenzfeld) = 0;
    [[nodiscard]] virtual int HoleXYZVektor(FarbTripelVektor& out, int* tafeltyp, int* referenzfeld) = 0;
    [[nodiscard]] virtual int SetzeXYZVektorMitKennung(const FarbTripelVektor& xyz, int kennung, int tafeltyp, int referenzfeld) = 0;
    [[nodiscard]] virtual int HoleXYZVektorMitKennung(FarbTripelVektor& out, int* kennung, int* tafeltyp, int* referenzfeld) = 0;
    [[nodiscard]] virtual int SetzeRGBVektor(const FarbTripelVektor& rgb) = 0;
    [[nodiscard]] virtual int HoleRGBVektor(FarbTripelVektor& out) = 0;
    [[nodiscard]] virtual int HoleRGBVektorMitKennung(FarbTripelVektor& out, int* kennung) = 0;
    [[nodiscard]] virtual int HoleRGBNormierung(double* groesster, double* ziel) = 0;

    [[nodiscard]] virtual int SetzeTafelsuchePrm(const ColorCheckerTafelsuche_Prm& prm) = 0;
    [[nodiscard]] virtual int HoleTafelsuchePrm(ColorCheckerTafelsuche_Prm& prm) = 0;
    [[nodiscard]] virtual int SetzeTabellensuchePrm(const ColorTableSearch_Prm& prm) = 0;
    [[nodiscard]] virtual int HoleTabellensuchePrm(ColorTableSearch_Prm& prm) = 0;
    [[nodiscard]] virtual int SetzeSuchverfahren(int verfahren) = 0;
    [[nodiscard]] virtual int HoleSuchverfahren(int* verfahren) = 0;

    [[nodiscard]] virtual int SetzeWeissModell(int nummer, const DMatrix& matrix, const CIE_XYZ& unbenutzt,
                                 const Sensor_RGB& referenzRGB) = 0;
    [[nodiscard]] virtual int HoleWeissModell(int* nummer, DMatrix& matrix, CIE_XYZ& zielweiss, Sensor_RGB& referenzRGB) = 0;
    [[nodiscard]] virtual int HoleWeissModellMitVerhaeltnis(int* nummer, DMatrix& matrix, CIE_XYZ& zielweiss,
                                              Sensor_RGB& referenzRGB, CIE_XYZ& verhaeltnis) = 0;
    [[nodiscard]] virtual int SetzeKalibrierung(int nummer, const DMatrix& matrix) = 0;
    [[nodiscard]] virtual int HoleKalibrierung(int* nummer, DMatrix& matrix) = 0;
    [[nodiscard]] virtual int SetzeKalibrierungMitWeiss(int nummer, const DMatrix& matrix, const CIE_XYZ& kameraweiss,
                                          const Sensor_RGB& referenzRGB) = 0;
    [[nodiscard]] virtual int HoleKalibrierungMitWeiss(int* nummer, DMatrix& matrix, CIE_XYZ& kameraweiss,
                                         Sensor_RGB& referenzRGB, CIE_XYZ& verhaeltnis) = 0;
    [[nodiscard]] virtual int SetzeModellMatrix(int nummer, const DMatrix& matrix) = 0;
    [[nodiscard]] virtual int HoleModellMatrix(int* nummer, DMatrix& matrix) = 0;
    [[nodiscard]] virtual int SetzeModellMatrixMitReferenz(int nummer, const DMatrix& matrix, const CIE_XYZ& xyz,
                                             const Sensor_RGB& rgb) = 0;
    [[nodiscard]] virtual int HoleModellMatrixMitReferenz(int* nummer, DMatrix& matrix, CIE_XYZ& xyz, Sensor_RGB& rgb) = 0;
    [[nodiscard]] virtual int SetzeInversMatrix(int nummer, const DMatrix& matrix) = 0;
    [[nodiscard]] virtual int HoleInversMatrix(int* nummer, DMatrix& matrix) = 0;
    [[nodiscard]] virtual int SetzeNormierteMatrix(const DMatrix& matrix) = 0;
    [[nodiscard]] virtual int HoleNormierteMatrix(DMatrix& matrix) = 0;
    [[nodiscard]] virtual int HoleWeissabgleichMatrizen(DMatrix& weissabgleich, DMatrix& ausgabeRaum, CIE_XYZ& kameraweiss,
                                          Sensor_RGB& referenzRGB) = 0;
    [[nodiscard]] virtual int HoleAusgabeMatrix(DMatrix& matrix) = 0;
    [[nodiscard]] virtual int HoleAusgabeMatrixMitNummer(int* nummer, DMatrix& matrix) = 0;
    [[nodiscard]] virtual int HoleAusgabeRaumMatrix(DMatrix& matrix) = 0;
    [[nodiscard]] virtual int SucheFarbtafel(const CI2Matrix& raw, FarbTripelVektor& mittel, FarbTripelVektor& streuung) = 0;
    [[nodiscard]] virtual int SucheFarbtabelleEbenen(const CI2Matrix& r, const CI2Matrix& g, const CI2Matrix& b,
                                       FarbTripelVektor& mittel, FarbTripelVektor& streuung) = 0;
    [[nodiscard]] virtual int SucheFarbtabelle(const CI2Matrix& raw, FarbTripelVektor& mittel, FarbTripelVektor& streuung) = 0;

    [[nodiscard]] virtual int KalibriereAusBild(int nummer, const CI2Matrix& raw, FarbTripelVektor& fehler,
                                  FarbTripelVektor* fehler2) = 0;
    [[nodiscard]] virtual int KalibriereAusRGBListe(int nummer, const FarbTripelVektor& rgb, FarbTripelVektor& fehler,
                                      FarbTripelVektor* fehler2) = 0;
    [[nodiscard]] virtual int Kalibriere(FarbTripelVektor& fehler, FarbTripelVektor* fehler2) = 0;

    [[nodiscard]] virtual int VergleichsbildTransformation(int nummer, int zeilen, CI2Matrix& r, CI2Matrix& g, CI2Matrix& b,
                                             FarbTripelVektor& fehler) = 0;
    [[nodiscard]] virtual int VergleichsbildModell(int nummer, int zeilen, CI2Matrix& r, CI2Matrix& g, CI2Matrix& b) = 0;
    [[nodiscard]] virtual int VergleichsbildTafel(int nummer, CI2Matrix& r, CI2Matrix& g, CI2Matrix& b) = 0;
    [[nodiscard]] virtual int VergleichsbildWeissModell(int nummer, int zeilen, CI2Matrix& r, CI2Matrix& g, CI2Matrix& b,
                                          FarbTripelVektor& fehler) = 0;
    [[nodiscard]] virtual int VergleichsbildMatrix(const FarbTripelVektor& rgb, int zeilen, CI2Matrix& r, CI2Matrix& g,
                                     CI2Matrix& b, FarbTripelVektor& fehler) = 0;
    [[nodiscard]] virtual int VergleichsbildSaettigung(int nummer, int zeilen, CI2Matrix& r, CI2Matrix& g, CI2Matrix& b,
                                         FarbTripelVektor& fehler) = 0;
    [[nodiscard]] virtual int VergleichsbildSaettigungGetrennt(int nummer, int zeilen, CI2Matrix& r, CI2Matrix& g, CI2Matrix& b,
                                                 FarbTripelVektor& fehler) = 0;
    [[nodiscard]] virtual int VergleichsbildSpektral(int nummer, CI2Matrix& r, CI2Matrix& g, CI2Matrix& b, int modus) = 0;
    [[nodiscard]] virtual int XYZVektorBild(int zeilen, CI2Matrix& r, CI2Matrix& g, CI2Matrix& b) = 0;
    [[nodiscard]] virtual int RGBVektorBild(int zeilen, CI2Matrix& r, CI2Matrix& g, CI2Matrix& b) = 0;
    [[nodiscard]] virtual int SetzeTabellensucheRaster(int zeilen, const int groesse[2], int bayerFlags) = 0;
    [[nodiscard]] virtual int XYZVektorBildZielweiss(int zeilen, CI2Matrix& r, CI2Matrix& g, CI2Matrix& b) = 0;
    [[nodiscard]] virtual int RGBVektorBildWeissnormiert(int zeilen, CI2Matrix& r, CI2Matrix& g, CI2Matrix& b) = 0;
    [[nodiscard]] virtual int VergleichsbildAusBild(const CI2Matrix& inR, const CI2Matrix& inG, const CI2Matrix& inB,
                                      CI2Matrix& r, CI2Matrix& g, CI2Matrix& b, FarbTripelVektor& fehler) = 0;

    [[nodiscard]] virtual int KalibriereSpektral(int modus, FarbTripelVektor& fehler) = 0;
    [[nodiscard]] virtual int KalibriereAusSpektren(int nummer, FarbTripelVektor& fehler, FarbTripelVektor* fehler2) = 0;
    [[nodiscard]] virtual int BerechneSpektraleVektoren() = 0;
    [[nodiscard]] virtual int TransformiereBild(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b) = 0;
    [[nodiscard]] virtual int TransformiereFarbeKalibrierung(double c1, double c2, double c3, double* o1, double* o2,
                                               double* o3) = 0;
    [[nodiscard]] virtual int TransformiereFarbeModell(double c1, double c2, double c3, double* o1, double* o2, double* o3) = 0;
    [[nodiscard]] virtual int TransformiereFarbeInvers(double c1, double c2, double c3, double* o1, double* o2, double* o3) = 0;

    [[nodiscard]] virtual int ErzeugeTageslichtSpektrum(double T, int start, int ende, int schritt, DVektor& out) = 0;
    [[nodiscard]] virtual int TageslichtAlsLicht(double T, int start, int ende, int schritt) = 0;
    [[nodiscard]] virtual int ErzeugePlanckSpektrum(double T, int start, int ende, int schritt, DVektor& out) = 0;
    [[nodiscard]] virtual int PlanckAlsLicht(double T, int start, int ende, int schritt) = 0;
    [[nodiscard]] virtual int RobertsonFarbtemperatur(const CIE_XYZ& farbe, double* T, double* tint) = 0;
    [[nodiscard]] virtual int PlanckFarbtemperaturLab(const CIE_XYZ& farbe, double* T, double* a, double* b) = 0;
    [[nodiscard]] virtual int TageslichtFarbtemperatur(const FarbTripel& farbe, double* T, double* dy) = 0;
    [[nodiscard]] virtual int TageslichtFarbtemperaturLab(const CIE_XYZ& farbe, double* T, double* a, double* b) = 0;
    [[nodiscard]] virtual int RobertsonFarbort(CIE_XYZ& out, double T, double tint) = 0;
    [[nodiscard]] virtual int PlanckFarbortLab(FarbTripel& out, double T, double a, double b) = 0;
    [[nodiscard]] virtual int TageslichtFarbort(FarbTripel& out, double T, double dy) = 0;
    [[nodiscard]] virtual int TageslichtFarbortLab(FarbTripel& out, double T, double a, double b) = 0;
    [[nodiscard]] virtual int PlanckFarbtemperatur(const FarbTripel& farbe, double* T, double* dy) = 0;
    [[nodiscard]] virtual int PlanckFarbort(FarbTripel& out, double T, double dy) = 0;

    [[nodiscard]] virtual int RGBChromatizitaetsBild(CI2Matrix& r, CI2Matrix& g, CI2Matrix& b, int maxWert, int markeHalb,
                                       int balkenZeilen, int balkenMax) = 0;

    [[nodiscard]] virtual int TafelKorrekturfelder(const CI2Matrix& raw, DMatrix& r, DMatrix& g, DMatrix& b) = 0;

    [[nodiscard]] virtual int Normspektralwert(int lambda, double* x, double* y, double* z) = 0;
    [[nodiscard]] virtual int RGBEmpfindlichkeit(int lambda, double* r, double* g, double* b) = 0;
    [[nodiscard]] virtual int Lichtwert(int lambda, double* wert) = 0;
    [[nodiscard]] virtual int Filterwert(int lambda, double* wert) = 0;
    [[nodiscard]] virtual int HoleWellenlaengenExponent(int* exponent) = 0;
    [[nodiscard]] virtual int SetzeWellenlaengenExponent(int exponent) = 0;
    [[nodiscard]] virtual int BerechneXYZVektor() = 0;
    [[nodiscard]] virtual int BerechneRGBVektor(int global) = 0;
    [[nodiscard]] virtual int LichtRGBWeiss(FarbTripel& out) = 0;
    [[nodiscard]] virtual int LichtXYZWeiss(FarbTripel& out) = 0;
    [[nodiscard]] virtual int LichtXYZSumme(FarbTripel& out) = 0;
    [[nodiscard]] virtual int LichtXYZSummeSkaliert(FarbTripel& out) = 0;
    [[nodiscard]] virtual int SchaetzeRGBSpektrum() = 0;
};

class RalixFarbmanagementInterface1 : public RalixFarbmanagementInterface {
public:
    RalixFarbmanagementInterface1();
    ~RalixFarbmanagementInterface1() override;
    RalixFarbmanagementInterface1(const RalixFarbmanagementInterface1&) = delete;
    RalixFarbmanagementInterface1& operator=(const RalixFarbmanagementInterface1&) = delete;

    [[nodiscard]] int Version(int* major, int* minor, int* patch) override;
    [[nodiscard]] int Reserviert() override;

    // Blocks are applied only when they carry a usable grid (step above 0,
    // end not below start) or a non-negative count; otherwise nothing changes.
    int SetzePrmWerte(int id, const int* ints, const double* doubles) override;
    [[nodiscard]] int HolePrmWerte(int id, int* ints, double* doubles) override;
    int PrmGroesse(int id, int* nInts, int* nDoubles) override;
    int PrmName(int id, char* name) override;
    int PrmStandardName(int id, char* name) override;
    int SetzePrmName(int id, const char* name) override;
    int PrmNameZuId(int* id, const char* name) override;
    int SchreibePrmBlock(int id, int index, ProzessPrmListe* list) override;
    int SchreibeAllePrmBloecke(ProzessPrmListe* list, int index) override;
    // 1 when the list holds no such block or the block lacks values its own
    // counts call for; the facade is then unchanged.
    [[nodiscard]] int LesePrmBlock(int id, int index, ProzessPrmListe* list) override;
    int LeseAllePrmBloecke(ProzessPrmListe* list, int index) override;
    [[nodiscard]] int SchreibePrmBlockEigeneListe(int id, int index) override;
    int SchreibeAllePrmBloeckeEigeneListe(int index) override;
    [[nodiscard]] int LesePrmBlockEigeneListe(int id, int index) override;
    [[nodiscard]] int LeseAllePrmBloeckeEigeneListe(int index) override;
    int PrmBloeckeInListe(int id, int capacity, int* count, int* indices, ProzessPrmListe* list) override;
    int PrmBloeckeInEigenerListe(int id, int capacity, int* count, int* indices) override;
    int LoeschePrmBlock(int id, int index, ProzessPrmListe* list) override;
    int LoeschePrmBlockEigeneListe(int id, int index) override;
    int PrmBloeckeInListeUnsortiert(int id, int capacity, int* count, int* indices, ProzessPrmListe* list) override;
    [[nodiscard]] int PrmIdListe(int capacity, int* count, int* ids) override;
    int SetzeEigeneListe(ProzessPrmListe* list) override;
    int HoleEigeneListe(ProzessPrmListe** list) override;
    int SetzeMaximalwert(int value) override;
    [[nodiscard]] int HoleMaximalwert() override;

    int SetzeTafelSpektren(const CI2Matrix& spektren, int zeilen, int weissIndex) override;
    [[nodiscard]] int SetzeTafelSpektrenEinfach(const CI2Matrix& spektren, int wert) override;
    [[nodiscard]] int HoleTafelSpektren(CI2Matrix& out, int* zeilen, int* weissIndex) override;
    [[nodiscard]] int HoleTafelSpektrenEinfach(CI2Matrix& out, int* zeilen) override;
    int SetzeLichtSpektrum(const DVektor& werte, int start, int ende, int schritt) override;
    int HoleLichtSpektrum(DVektor& out, int* start, int* ende, int* schritt) override;
    int SetzeLichtSkalierung(double skalierung) override;
    [[nodiscard]] int HoleLichtSkalierung(double* skalierung) override;
    int SetzeFilterSpektrum(const DVektor& werte, int start, int ende, int schritt) override;
    [[nodiscard]] int HoleFilterSpektrum(DVektor& out, int* start, int* ende, int* schritt) override;
    int SetzeNormspektralwerte(const FarbTripelVektor& werte, int start, int ende, int schritt) override;
    [[nodiscard]] int HoleNormspektralwerte(FarbTripelVektor& out, int* start, int* ende, int* schritt) override;
    int SetzeRGBSpektrum(const FarbTripelVektor& werte, int start, int ende, int schritt) override;
    int HoleRGBSpektrum(FarbTripelVektor& out, int* start, int* ende, int* schritt) override;
    [[nodiscard]] int LichtXYZProdukteListe(FarbTripelVektor& out) override;
    [[nodiscard]] int LichtRGBProdukteNormiert(FarbTripelVektor& out, int modus) override;
    [[nodiscard]] int LichtFilterRGBProdukteNormiert(FarbTripelVektor& out, int modus) override;

    // White points and the output space; the setters rebuild the matrix
    // chain. HoleZielweiss* give the white as set, not the one in use.
    int SetzeAusgabePrimaervalenzen(const CIE_XYZ& rot, const CIE_XYZ& gruen, const CIE_XYZ& blau,
                                    const CIE_XYZ& weiss) override;
    [[nodiscard]] int HoleAusgabePrimaervalenzen(CIE_XYZ& rot, CIE_XYZ& gruen, CIE_XYZ& blau, CIE_XYZ& weiss) override;
    int SetzeZielweissAusTripel(const CIE_XYZ& weiss) override;
    int HoleZielweiss(CIE_XYZ& weiss) override;
    int SetzeZielweiss(const CIE_XYZ& weiss, int kennung, double temperatur) override;
    int HoleZielweissMitWerten(CIE_XYZ& weiss, int* kennung, double* temperatur) override;
    // Patch mask: 0 takes part in the fits, anything else is left out.
    int SetzeMaske(const IVektor& maske) override;
    int SetzeMaskenBereich(int von, int bis) override;
    int HoleMaske(IVektor& maske) override;
    [[nodiscard]] int HoleMaskenBereich(int* von, int* bis) override;
    [[nodiscard]] int HoleMaskeMitKennung(IVektor& maske, int* kennung) override;
    int SetzeMaskenGewichte(const Sensor_RGB& gewichte) override;
    [[nodiscard]] int HoleMaskenGewichte(Sensor_RGB& gewichte) override;
    [[nodiscard]] int HoleWeisspunkte(CIE_XYZ& kameraweiss, Sensor_RGB& referenzRGB, CIE_XYZ& zweitweiss) override;
    [[nodiscard]] int HoleKameraweiss(CIE_XYZ& kameraweiss, Sensor_RGB& referenzRGB) override;
    int SetzeZweitweiss(const CIE_XYZ& weiss) override;

    [[nodiscard]] int SetzeXYZVektor240(const FarbTripelVektor& xyz) override;
    [[nodiscard]] int KopiereXYZVektor(FarbTripelVektor& out) override;
    int SetzeXYZVektor(const FarbTripelVektor& xyz, int tafeltyp, int referenzfeld) override;
    int HoleXYZVektor(FarbTripelVektor& out, int* tafeltyp, int* referenzfeld) override;
    [[nodiscard]] int SetzeXYZVektorMitKennung(const FarbTripelVektor& xyz, int kennung, int tafeltyp, int referenzfeld) override;
    [[nodiscard]] int HoleXYZVektorMitKennung(FarbTripelVektor& out, int* kennung, int* tafeltyp, int* referenzfeld) override;
    int SetzeRGBVektor(const FarbTripelVektor& rgb) override;
    int HoleRGBVektor(FarbTripelVektor& out) override;
    [[nodiscard]] int HoleRGBVektorMitKennung(FarbTripelVektor& out, int* kennung) override;
    int HoleRGBNormierung(double* groesster, double* ziel) override;

    int SetzeTafelsuchePrm(const ColorCheckerTafelsuche_Prm& prm) override;
    int HoleTafelsuchePrm(ColorCheckerTafelsuche_Prm& prm) override;
    int SetzeTabellensuchePrm(const ColorTableSearch_Prm& prm) override;
    int HoleTabellensuchePrm(ColorTableSearch_Prm& prm) override;
    int SetzeSuchverfahren(int verfahren) override;
    int HoleSuchverfahren(int* verfahren) override;

    // Direct access to the matrix chain. Setters taking a calibration number
    // refuse one above 78 with -1; a matrix that does not fit the number's
    // term set is not taken by the transformation it is meant for.
    [[nodiscard]] int SetzeWeissModell(int nummer, const DMatrix& matrix, const CIE_XYZ& unbenutzt,
                         const Sensor_RGB& referenzRGB) override;
    [[nodiscard]] int HoleWeissModell(int* nummer, DMatrix& matrix, CIE_XYZ& zielweiss, Sensor_RGB& referenzRGB) override;
    [[nodiscard]] int HoleWeissModellMitVerhaeltnis(int* nummer, DMatrix& matrix, CIE_XYZ& zielweiss, Sensor_RGB& referenzRGB,
                                      CIE_XYZ& verhaeltnis) override;
    // 1 on success.
    int SetzeKalibrierung(int nummer, const DMatrix& matrix) override;
    [[nodiscard]] int HoleKalibrierung(int* nummer, DMatrix& matrix) override;
    [[nodiscard]] int SetzeKalibrierungMitWeiss(int nummer, const DMatrix& matrix, const CIE_XYZ& kameraweiss,
                                  const Sensor_RGB& referenzRGB) override;
    [[nodiscard]] int HoleKalibrierungMitWeiss(int* nummer, DMatrix& matrix, CIE_XYZ& kameraweiss, Sensor_RGB& referenzRGB,
                                 CIE_XYZ& verhaeltnis) override;
    [[nodiscard]] int SetzeModellMatrix(int nummer, const DMatrix& matrix) override;
    [[nodiscard]] int HoleModellMatrix(int* nummer, DMatrix& matrix) override;
    [[nodiscard]] int SetzeModellMatrixMitReferenz(int nummer, const DMatrix& matrix, const CIE_XYZ& xyz,
                                     const Sensor_RGB& rgb) override;
    [[nodiscard]] int HoleModellMatrixMitReferenz(int* nummer, DMatrix& matrix, CIE_XYZ& xyz, Sensor_RGB& rgb) override;
    [[nodiscard]] int SetzeInversMatrix(int nummer, const DMatrix& matrix) override;
    [[nodiscard]] int HoleInversMatrix(int* nummer, DMatrix& matrix) override;
    // The 3 x 3 white model from (to) its form normalised by the mean
    // camera and colour-matching spectra; -1, changing nothing, when a
    // spectrum or white has nothing to normalise by or the matrix is not
    // 3 x 3.
    [[nodiscard]] int SetzeNormierteMatrix(const DMatrix& matrix) override;
    [[nodiscard]] int HoleNormierteMatrix(DMatrix& matrix) override;
    [[nodiscard]] int HoleWeissabgleichMatrizen(DMatrix& weissabgleich, DMatrix& ausgabeRaum, CIE_XYZ& kameraweiss,
                                  Sensor_RGB& referenzRGB) override;
    [[nodiscard]] int HoleAusgabeMatrix(DMatrix& matrix) override;
    [[nodiscard]] int HoleAusgabeMatrixMitNummer(int* nummer, DMatrix& matrix) override;
    [[nodiscard]] int HoleAusgabeRaumMatrix(DMatrix& matrix) override;
    [[nodiscard]] int SucheFarbtafel(const CI2Matrix& raw, FarbTripelVektor& mittel, FarbTripelVektor& streuung) override;
    [[nodiscard]] int SucheFarbtabelleEbenen(const CI2Matrix& r, const CI2Matrix& g, const CI2Matrix& b,
                                       FarbTripelVektor& mittel, FarbTripelVektor& streuung) override;
    [[nodiscard]] int SucheFarbtabelle(const CI2Matrix& raw, FarbTripelVektor& mittel, FarbTripelVektor& streuung) override;

    // Calibration by number (0 to 78: term set and fit); -1 without change
    // for a number above 78. fehler (and fehler2, or fehler when it is null)
    // receive the per-patch Lab errors of the fits. Kalibriere refuses with
    // -1 chart vectors that are empty or differ in length, or a reference
    // patch with a component that is not positive.
    [[nodiscard]] int KalibriereAusBild(int nummer, const CI2Matrix& raw, FarbTripelVektor& fehler,
                          FarbTripelVektor* fehler2) override;
    [[nodiscard]] int KalibriereAusRGBListe(int nummer, const FarbTripelVektor& rgb, FarbTripelVektor& fehler,
                              FarbTripelVektor* fehler2) override;
    [[nodiscard]] int Kalibriere(FarbTripelVektor& fehler, FarbTripelVektor* fehler2) override;

    // Evaluation images: the chart as measured next to the chart as the
    // calibration reproduces it, drawn into the caller's three planes as a
    // grid of `zeilen` patch rows (cleared first), with one Lab difference
    // per patch in fehler. Those taking a calibration number refuse one
    // above 78 with -1 and otherwise make it the current number. -1, the
    // planes untouched, as well when the layout has no patch row or column
    // or a model is needed and none has been made.
    [[nodiscard]] int VergleichsbildTransformation(int nummer, int zeilen, CI2Matrix& r, CI2Matrix& g, CI2Matrix& b,
                                     FarbTripelVektor& fehler) override;
    [[nodiscard]] int VergleichsbildModell(int nummer, int zeilen, CI2Matrix& r, CI2Matrix& g, CI2Matrix& b) override;
    // The layout of the chart type; 0 with nothing drawn for an unknown type.
    [[nodiscard]] int VergleichsbildTafel(int nummer, CI2Matrix& r, CI2Matrix& g, CI2Matrix& b) override;
    [[nodiscard]] int VergleichsbildWeissModell(int nummer, int zeilen, CI2Matrix& r, CI2Matrix& g, CI2Matrix& b,
                                  FarbTripelVektor& fehler) override;
    [[nodiscard]] int VergleichsbildMatrix(const FarbTripelVektor& rgb, int zeilen, CI2Matrix& r, CI2Matrix& g, CI2Matrix& b,
                             FarbTripelVektor& fehler) override;
    // The camera colours desaturated towards the second white by their own
    // saturation, or (Getrennt) red and blue by their lead over the other.
    [[nodiscard]] int VergleichsbildSaettigung(int nummer, int zeilen, CI2Matrix& r, CI2Matrix& g, CI2Matrix& b,
                                 FarbTripelVektor& fehler) override;
    [[nodiscard]] int VergleichsbildSaettigungGetrennt(int nummer, int zeilen, CI2Matrix& r, CI2Matrix& g, CI2Matrix& b,
                                         FarbTripelVektor& fehler) override;
    // The illuminant's spectral products, 100 nm to a patch column.
    [[nodiscard]] int VergleichsbildSpektral(int nummer, CI2Matrix& r, CI2Matrix& g, CI2Matrix& b, int modus) override;
    [[nodiscard]] int XYZVektorBild(int zeilen, CI2Matrix& r, CI2Matrix& g, CI2Matrix& b) override;
    [[nodiscard]] int RGBVektorBild(int zeilen, CI2Matrix& r, CI2Matrix& g, CI2Matrix& b) override;
    // Lays the table search over an image that the chart of RGBVektor's
    // patches fills in `zeilen` rows; -1, changing nothing, unless every
    // patch row, patch count and patch size comes out positive.
    int SetzeTabellensucheRaster(int zeilen, const int groesse[2], int bayerFlags) override;
    [[nodiscard]] int XYZVektorBildZielweiss(int zeilen, CI2Matrix& r, CI2Matrix& g, CI2Matrix& b) override;
    [[nodiscard]] int RGBVektorBildWeissnormiert(int zeilen, CI2Matrix& r, CI2Matrix& g, CI2Matrix& b) override;
    // Measures the chart in three planes with the table search and compares
    // it with the chart values through the output space.
    [[nodiscard]] int VergleichsbildAusBild(const CI2Matrix& inR, const CI2Matrix& inG, const CI2Matrix& inB, CI2Matrix& r,
                              CI2Matrix& g, CI2Matrix& b, FarbTripelVektor& fehler) override;

    // Modes 0 and 2 estimate a 3 x 3 model from the illuminant's spectral
    // products (normalised per channel or globally), mode 1 fits the running
    // means of the spectra; -1 for other modes.
    [[nodiscard]] int KalibriereSpektral(int modus, FarbTripelVektor& fehler) override;
    [[nodiscard]] int KalibriereAusSpektren(int nummer, FarbTripelVektor& fehler, FarbTripelVektor* fehler2) override;
    [[nodiscard]] int BerechneSpektraleVektoren() override;
    // The output transformation with Maximalwert; the code the image
    // operation answers (2 when memory runs out) is returned with the planes
    // as they came. Planes of unequal sizes are refused with 8 and left as
    // they were.
    int TransformiereBild(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b) override;
    int TransformiereFarbeKalibrierung(double c1, double c2, double c3, double* o1, double* o2, double* o3) override;
    int TransformiereFarbeModell(double c1, double c2, double c3, double* o1, double* o2, double* o3) override;
    int TransformiereFarbeInvers(double c1, double c2, double c3, double* o1, double* o2, double* o3) override;

    // The *AlsLicht forms replace the illuminant's grid together with its
    // values and only when they succeed (-1 for a grid without values); the
    // forms that fill a caller's vector leave the illuminant alone.
    [[nodiscard]] int ErzeugeTageslichtSpektrum(double T, int start, int ende, int schritt, DVektor& out) override;
    int TageslichtAlsLicht(double T, int start, int ende, int schritt) override;
    [[nodiscard]] int ErzeugePlanckSpektrum(double T, int start, int ende, int schritt, DVektor& out) override;
    [[nodiscard]] int PlanckAlsLicht(double T, int start, int ende, int schritt) override;
    int RobertsonFarbtemperatur(const CIE_XYZ& farbe, double* T, double* tint) override;
    int PlanckFarbtemperaturLab(const CIE_XYZ& farbe, double* T, double* a, double* b) override;
    int TageslichtFarbtemperatur(const FarbTripel& farbe, double* T, double* dy) override;
    [[nodiscard]] int TageslichtFarbtemperaturLab(const CIE_XYZ& farbe, double* T, double* a, double* b) override;
    int RobertsonFarbort(CIE_XYZ& out, double T, double tint) override;
    int PlanckFarbortLab(FarbTripel& out, double T, double a, double b) override;
    int TageslichtFarbort(FarbTripel& out, double T, double dy) override;
    int TageslichtFarbortLab(FarbTripel& out, double T, double a, double b) override;
    int PlanckFarbtemperatur(const FarbTripel& farbe, double* T, double* dy) override;
    int PlanckFarbort(FarbTripel& out, double T, double dy) override;

    // The chart's camera colours in a chromaticity triangle; 0 whatever the
    // drawing gives.
    [[nodiscard]] int RGBChromatizitaetsBild(CI2Matrix& r, CI2Matrix& g, CI2Matrix& b, int maxWert, int markeHalb,
                               int balkenZeilen, int balkenMax) override;

    // Measures the chart into RGBVektor and RauschVektor and writes one
    // gain field per channel of XYZVektor over it, 10000 at the chart's
    // centre (10 x 14 fields for chart type 2, else 12 x 20); -1, the fields
    // unchanged, when the chart values are fewer than the layout's fields.
    [[nodiscard]] int TafelKorrekturfelder(const CI2Matrix& raw, DMatrix& r, DMatrix& g, DMatrix& b) override;

    [[nodiscard]] int Normspektralwert(int lambda, double* x, double* y, double* z) override;
    int RGBEmpfindlichkeit(int lambda, double* r, double* g, double* b) override;
    int Lichtwert(int lambda, double* wert) override;
    int Filterwert(int lambda, double* wert) override;
    [[nodiscard]] int HoleWellenlaengenExponent(int* exponent) override;
    int SetzeWellenlaengenExponent(int exponent) override;
    int BerechneXYZVektor() override;
    int BerechneRGBVektor(int global) override;
    int LichtRGBWeiss(FarbTripel& out) override;
    int LichtXYZWeiss(FarbTripel& out) override;
    [[nodiscard]] int LichtXYZSumme(FarbTripel& out) override;
    int LichtXYZSummeSkaliert(FarbTripel& out) override;
    [[nodiscard]] int SchaetzeRGBSpektrum() override;

    // out = diag(nach / von * faktor / divisor); -1 with out unchanged when
    // out is not 3 x 3, divisor is not positive or von has a component that
    // is not positive.
    [[nodiscard]] virtual int WeissabgleichDiagonale(const CIE_XYZ& von, const CIE_XYZ& nach, double divisor, double faktor,
                                       DMatrix& out);
    // Adapts the white model from the camera white to the second white and
    // exchanges the two; the chain is not rebuilt.
    [[nodiscard]] virtual int TauscheWeisspunkte();
    // Rebuilds the chain from the white model and the white points and hands
    // the four matrices to the embedded transformations.
    virtual int AktualisiereMatrizen();
    // Replaces the model by the one of the number, unfitted; the number.
    virtual int ErzeugeModell(int nummer);
    [[nodiscard]] virtual int SetzePrmIndex(int id, int index);
    // Mask 0 everywhere, 1 on MaskenVon <= i < MaskenBis.
    [[nodiscard]] virtual int MaskeAusBereich();

    // Values of a grid of whole nanometres; 0 for a grid no spectrum can have
    // (step not above 0, end below start, or too many values to hold).
    [[nodiscard]] static int GitterAnzahl(int start, int end, int step);

    // Full-scale normalisations of RGB lists to RGBZiel; -1, changing
    // nothing, when a channel (or, globally, every channel) has no positive
    // value. The forms on a caller's list leave RauschVektor alone.
    [[nodiscard]] virtual int NormiereRGBVektorKanalweise();
    [[nodiscard]] virtual int NormiereGlobal(FarbTripelVektor& liste);
    [[nodiscard]] virtual int NormiereRGBVektorGlobal();
    [[nodiscard]] virtual int NormiereKanalweise(FarbTripelVektor& liste);
    // Per illuminant sample, the spectral products; the number of entries.
    [[nodiscard]] virtual int LichtFilterRGBProdukte(FarbTripelVektor& out);
    [[nodiscard]] virtual int LichtRGBProdukte(FarbTripelVektor& out);
    virtual int LichtXYZProdukte(FarbTripelVektor& out);

    static constexpr int kModul = 10;
    static constexpr int kBloecke = 12;
    static constexpr int kNameLaenge = 256;

    int NormStart = 380, NormEnde = 380, NormSchritt = 5;
    FarbTripelVektor Normspektralwerte{0};
    int WellenlaengenExponent = 0;
    int RGBStart = 380, RGBEnde = 380, RGBSchritt = 5;
    FarbTripelVektor RGBSpektrum{0};
    int TafelWeissIndex = 0;
    int TafelZeilen = 0;
    OwnedI2Matrix TafelSpektren;
    int LichtStart = 380, LichtEnde = 380, LichtSchritt = 5;
    DVektor Licht{0};
    double LichtSkalierung = 1.0;
    int FilterStart = 380, FilterEnde = 380, FilterSchritt = 5;
    DVektor Filter{0};
    FarbTripelVektor XYZVektor{0};
    FarbTripelVektor RGBVektor{0};
    FarbTripelVektor RauschVektor{0};
    double RGBMaximum = 0.0;
    double RGBZiel = 1023.0;
    int Tafeltyp = 0;
    int TafelKennung = 0;
    int Referenzfeld = 0;
    ColorCheckerTafelsuche_Prm Tafelsuche;
    ColorTableSearch_Prm Tabellensuche;
    int Suchverfahren = 0;
    int KalibrierNummer = 0;
    CIE_XYZ ZielweissGesetzt{0.9504, 1.0, 1.0888};
    CIE_XYZ Zielweiss{0.9504, 1.0, 1.0888};
    double ZielFarbtemperatur = 6504.0;
    int ZielweissKennung = -1;
    CIE_XYZ Kameraweiss{0.9504, 1.0, 1.0888};
    CIE_XYZ Zweitweiss{0.9504, 1.0, 1.0888};
    Sensor_RGB ReferenzRGB{1.0, 1.0, 1.0};
    CIE_XYZ ReferenzfeldXYZ{0.9504, 1.0, 1.0888};
    Sensor_RGB ReferenzfeldRGB{1.0, 1.0, 1.0};
    int MaskenVon = 0;
    int MaskenBis = 0;
    IVektor Maske{0};
    Sensor_RGB MaskenGewichte{1.0, 1.0, 1.0};
    std::unique_ptr<KalibriereKoeffModell000> Modell;
    RalixFarbtransformationsInterface1 KalibrierTransformation;
    RalixFarbtransformationsInterface1 AusgabeTransformation;
    RalixFarbtransformationsInterface1 ModellTransformation;
    RalixFarbtransformationsInterface1 InversTransformation;
    int SpektralModus = 0;
    int NummerKalibrierung = 0;
    int NummerModell = 0;
    int NummerInvers = 0;
    DMatrix InversMatrix{3, 3};
    DMatrix ModellMatrix{3, 3};
    DMatrix WeissModellMatrix{3, 3};
    DMatrix KalibrierMatrix{3, 3};
    DMatrix WeissabgleichMatrix{3, 3};
    DMatrix AusgabeWeissMatrix{3, 3};
    DMatrix WeissKette{3, 3};
    DMatrix PrimaerWeissKette{3, 3};
    DMatrix AusgabeRaumMatrix{3, 3};
    DMatrix PrimaerMatrix{3, 3};
    DMatrix AusgabeMatrix{3, 3};
    // sRGB primaries as chromaticities and its D65 white.
    CIE_XYZ PrimaerRot{0.64, 0.33, 0.03};
    CIE_XYZ PrimaerGruen{0.30, 0.60, 0.10};
    CIE_XYZ PrimaerBlau{0.15, 0.06, 0.79};
    CIE_XYZ AusgabeWeiss{0.9504, 1.0, 1.0888};
    int Maximalwert = 0x3fff;
    int SpektrenAuswahl[5] = {};
    int KalibrierAuswahl[4] = {};
    ProzessPrmListe* EigeneListe = nullptr;
    int PrmIndex[kBloecke] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

private:
    // Runs an operation so that memory running out (or an int code thrown
    // by an algorithm object) is answered, with the chart lists, the mask,
    // the white points and the matrix chain as they were; a new model is
    // set only by a calibration that went through. kKeinSpeicher is 2, or -1
    // for the operations that answer a count. An operation called from
    // another runs inside the caller's guard, so what it changed is put
    // back with the rest.
    template <int kKeinSpeicher = 2, class F>
    int Ganz(F&& operation)
    {
        return GanzAufruf(kKeinSpeicher, [](void* o) { return (*static_cast<std::remove_reference_t<F>*>(o))(); },
                          static_cast<void*>(&operation));
    }
    struct Stand;
    int GanzAufruf(int keinSpeicher, int (*aufruf)(void*), void* operation);
    int ganzTiefe = 0;

    // The chart values under the target white (XYZ scaled by target over
    // second white) and the camera values over the reference patch.
    void ZielXYZ(FarbTripelVektor& out) const;
    void NormiertesRGB(FarbTripelVektor& out) const;
    // The model's comparison image of the chart values (patch rows and
    // columns given, both at least 1) into the planes.
    void ModellZeichnen(int zeilen, int spalten, const FarbTripelVektor& rgbN, CI2Matrix& r, CI2Matrix& g,
                        CI2Matrix& b);
    [[nodiscard]] int Saettigung(int nummer, int zeilen, CI2Matrix& r, CI2Matrix& g, CI2Matrix& b, FarbTripelVektor& fehler,
                   bool getrennt);

    // XYZ of the black body, and of daylight (zero below 4000 K), at T over
    // the colour-matching functions.
    FarbTripel PlanckLocus(double T) const;
    FarbTripel TageslichtLocus(double T) const;

    // Current names of the blocks that can be renamed (0, 6 and 11 cannot).
    char namen[kBloecke][kNameLaenge] = {};
};
