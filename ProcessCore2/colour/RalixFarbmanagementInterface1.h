#pragma once

#include "CI2Matrix.h"
#include "ColorCheckerFunktionen001.h"
#include "DVektor.h"
#include "FarbTripel.h"
#include "FarbTripelVektor.h"

class DMatrix;
class ProzessPrmListe;

// The colour calibration facade: spectral data of a calibration, the chart
// values per patch, chart search and colour-temperature functions. Its
// parameter blocks are filed under module code 10. Every operation runs on
// the caller's thread; the facade is not shared between threads.
class RalixFarbmanagementInterface {
public:
    virtual ~RalixFarbmanagementInterface() = default;
    virtual int Version(int* major, int* minor, int* patch) = 0;
    virtual int Reserviert() = 0;

    virtual int SetzePrmWerte(int id, const int* ints, const double* doubles) = 0;
    virtual int HolePrmWerte(int id, int* ints, double* doubles) = 0;
    virtual int PrmGroesse(int id, int* nInts, int* nDoubles) = 0;
    virtual int PrmName(int id, char* name) = 0;
    virtual int PrmStandardName(int id, char* name) = 0;
    virtual int SetzePrmName(int id, const char* name) = 0;
    virtual int PrmNameZuId(int* id, const char* name) = 0;
    virtual int SchreibePrmBlock(int id, int index, ProzessPrmListe* list) = 0;
    virtual int SchreibeAllePrmBloecke(ProzessPrmListe* list, int index) = 0;
    virtual int LesePrmBlock(int id, int index, ProzessPrmListe* list) = 0;
    virtual int LeseAllePrmBloecke(ProzessPrmListe* list, int index) = 0;
    virtual int SchreibePrmBlockEigeneListe(int id, int index) = 0;
    virtual int SchreibeAllePrmBloeckeEigeneListe(int index) = 0;
    virtual int LesePrmBlockEigeneListe(int id, int index) = 0;
    virtual int LeseAllePrmBloeckeEigeneListe(int index) = 0;
    virtual int PrmBloeckeInListe(int id, int capacity, int* count, int* indices, ProzessPrmListe* list) = 0;
    virtual int PrmBloeckeInEigenerListe(int id, int capacity, int* count, int* indices) = 0;
    virtual int LoeschePrmBlock(int id, int index, ProzessPrmListe* list) = 0;
    virtual int LoeschePrmBlockEigeneListe(int id, int index) = 0;
    virtual int PrmBloeckeInListeUnsortiert(int id, int capacity, int* count, int* indices,
                                            ProzessPrmListe* list) = 0;
    virtual int PrmIdListe(int capacity, int* count, int* ids) = 0;
    virtual int SetzeEigeneListe(ProzessPrmListe* list) = 0;
    virtual int HoleEigeneListe(ProzessPrmListe** list) = 0;
    virtual int SetzeMaximalwert(int value) = 0;
    virtual int HoleMaximalwert() = 0;
};

class RalixFarbmanagementInterface1 : public RalixFarbmanagementInterface {
public:
    RalixFarbmanagementInterface1();
    ~RalixFarbmanagementInterface1() override;
    RalixFarbmanagementInterface1(const RalixFarbmanagementInterface1&) = delete;
    RalixFarbmanagementInterface1& operator=(const RalixFarbmanagementInterface1&) = delete;

    int Version(int* major, int* minor, int* patch) override;
    int Reserviert() override;

    // Blocks are applied only when they carry a usable grid (step above 0,
    // end not below start) or a non-negative count; otherwise nothing changes.
    int SetzePrmWerte(int id, const int* ints, const double* doubles) override;
    int HolePrmWerte(int id, int* ints, double* doubles) override;
    int PrmGroesse(int id, int* nInts, int* nDoubles) override;
    int PrmName(int id, char* name) override;
    int PrmStandardName(int id, char* name) override;
    int SetzePrmName(int id, const char* name) override;
    int PrmNameZuId(int* id, const char* name) override;
    int SchreibePrmBlock(int id, int index, ProzessPrmListe* list) override;
    int SchreibeAllePrmBloecke(ProzessPrmListe* list, int index) override;
    // 1 when the list holds no such block or the block lacks values its own
    // counts call for; the facade is then unchanged.
    int LesePrmBlock(int id, int index, ProzessPrmListe* list) override;
    int LeseAllePrmBloecke(ProzessPrmListe* list, int index) override;
    int SchreibePrmBlockEigeneListe(int id, int index) override;
    int SchreibeAllePrmBloeckeEigeneListe(int index) override;
    int LesePrmBlockEigeneListe(int id, int index) override;
    int LeseAllePrmBloeckeEigeneListe(int index) override;
    int PrmBloeckeInListe(int id, int capacity, int* count, int* indices, ProzessPrmListe* list) override;
    int PrmBloeckeInEigenerListe(int id, int capacity, int* count, int* indices) override;
    int LoeschePrmBlock(int id, int index, ProzessPrmListe* list) override;
    int LoeschePrmBlockEigeneListe(int id, int index) override;
    int PrmBloeckeInListeUnsortiert(int id, int capacity, int* count, int* indices, ProzessPrmListe* list) override;
    int PrmIdListe(int capacity, int* count, int* ids) override;
    int SetzeEigeneListe(ProzessPrmListe* list) override;
    int HoleEigeneListe(ProzessPrmListe** list) override;
    int SetzeMaximalwert(int value) override;
    int HoleMaximalwert() override;

    virtual int SetzePrmIndex(int id, int index);

    // Values of a grid of whole nanometres; 0 for a grid no spectrum can have
    // (step not above 0, end below start, or too many values to hold).
    static int GitterAnzahl(int start, int end, int step);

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
    IVektor Maske{0};
    Sensor_RGB MaskenGewichte{1.0, 1.0, 1.0};
    int Maximalwert = 0x3fff;
    int SpektrenAuswahl[5] = {};
    int KalibrierAuswahl[4] = {};
    ProzessPrmListe* EigeneListe = nullptr;
    int PrmIndex[kBloecke] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

private:
    // Current names of the blocks that can be renamed (0, 6 and 11 cannot).
    char namen[kBloecke][kNameLaenge] = {};
};
