#pragma once

#include "CI2Matrix.h"
#include "ProzessPrmListe2.h"

class BildAlgorithmenInterface1;
class CTimeTable;
class SiemensSternAnalyse00;
class VektorMatrixAlgorithmenInterface1;

// The interface callers hold: every operation up to the timing-log getter.
class SiemensSternAnalyseInterface {
public:
    SiemensSternAnalyseInterface() = default;
    virtual ~SiemensSternAnalyseInterface() = default;
    SiemensSternAnalyseInterface(const SiemensSternAnalyseInterface&) = delete;
    SiemensSternAnalyseInterface& operator=(const SiemensSternAnalyseInterface&) = delete;

    [[nodiscard]] virtual int Version(int* a, int* b, int* c) = 0;
    [[nodiscard]] virtual int Reserve() = 0;
    [[nodiscard]] virtual int SetzePrmWerte(int id, const int* iWerte, const double* dWerte) = 0;
    [[nodiscard]] virtual int HolePrmWerte(int id, int* iWerte, double* dWerte) = 0;
    [[nodiscard]] virtual int PrmGroesse(int id, int* n, int* m) = 0;
    // name must hold 256 characters.
    [[nodiscard]] virtual int PrmName(int id, char* name) = 0;
    [[nodiscard]] virtual int PrmStandardName(int id, char* name) = 0;
    [[nodiscard]] virtual int SetzePrmName(int id, const char* name) = 0;
    [[nodiscard]] virtual int PrmNameZuId(int* id, const char* name) = 0;
    [[nodiscard]] virtual int SchreibePrmBlock(int id, int index, ProzessPrmListe2* liste) = 0;
    [[nodiscard]] virtual int SchreibeAllePrmBloecke(ProzessPrmListe2* liste, int index) = 0;
    [[nodiscard]] virtual int LesePrmBlock(int id, int index, ProzessPrmListe2* liste) = 0;
    [[nodiscard]] virtual int LeseAllePrmBloecke(ProzessPrmListe2* liste, int index) = 0;
    [[nodiscard]] virtual int LoeschePrmBlock(int id, int index, ProzessPrmListe2* liste) = 0;
    [[nodiscard]] virtual int PrmBloeckeInListe(int id, int kapazitaet, int* anzahl, int* indizes, ProzessPrmListe2* liste) = 0;
    [[nodiscard]] virtual int PrmIdListe(int kapazitaet, int* anzahl, int* ids) = 0;
    [[nodiscard]] virtual int ZentrumBestimmen(const CI2Matrix* bild, int methode) = 0;
    [[nodiscard]] virtual int KontrastPolarbild(const CI2Matrix* bild, CI2Matrix* polar, int unbenutzt) = 0;
    [[nodiscard]] virtual int KontrastProfil(const CI2Matrix* bild, int kapazitaet, int* anzahl, int* radien, int* kontraste,
                               int modus) = 0;
    [[nodiscard]] virtual int AufloesungBestimmen(const CI2Matrix* bild, CI2Matrix* aus, double* statistik, int unbenutzt) = 0;
    virtual CTimeTable* HoleZeitprotokoll() = 0;
};

// Resolution measurement on Siemens-star images with its settings in four
// numbered blocks, filed in parameter lists under {9, id, index}:
//   1000 spoke count;
//   1100 one stored int; sector divisor, radius step, angle segments;
//   1200 contrast method (1 inner band, 2 outer band, else the whole
//        spectrum), band half-width, smoothing length; threshold contrast;
//   1300 centre method used for a negative argument, squareness
//        tolerance; threshold factor.
// The star's search region and circle live in the image facade's blocks
// 1800 and 1900; a successful centre search moves the circle. Every
// analysis sets the image facade's label capacity (block 1200) to 10000.
// Ints thrown by the held facades pass on to the caller.
class SiemensSternAnalyseInterface1 : public SiemensSternAnalyseInterface {
public:
    static constexpr int kModul = 9;
    static constexpr int kLabelKapazitaet = 10000;

    SiemensSternAnalyseInterface1(BildAlgorithmenInterface1* bild, bool ownsBild,
                                  VektorMatrixAlgorithmenInterface1* vektor, bool ownsVektor);
    ~SiemensSternAnalyseInterface1() override;

    [[nodiscard]] int Version(int* a, int* b, int* c) override;
    [[nodiscard]] int Reserve() override;
    int SetzePrmWerte(int id, const int* iWerte, const double* dWerte) override;
    [[nodiscard]] int HolePrmWerte(int id, int* iWerte, double* dWerte) override;
    [[nodiscard]] int PrmGroesse(int id, int* n, int* m) override;
    [[nodiscard]] int PrmName(int id, char* name) override;
    [[nodiscard]] int PrmStandardName(int id, char* name) override;
    [[nodiscard]] int SetzePrmName(int id, const char* name) override;
    [[nodiscard]] int PrmNameZuId(int* id, const char* name) override;
    [[nodiscard]] int SchreibePrmBlock(int id, int index, ProzessPrmListe2* liste) override;
    [[nodiscard]] int SchreibeAllePrmBloecke(ProzessPrmListe2* liste, int index) override;
    [[nodiscard]] int LesePrmBlock(int id, int index, ProzessPrmListe2* liste) override;
    [[nodiscard]] int LeseAllePrmBloecke(ProzessPrmListe2* liste, int index) override;
    [[nodiscard]] int LoeschePrmBlock(int id, int index, ProzessPrmListe2* liste) override;
    [[nodiscard]] int PrmBloeckeInListe(int id, int kapazitaet, int* anzahl, int* indizes, ProzessPrmListe2* liste) override;
    // 1 always: the four ids, as many as the capacity takes.
    [[nodiscard]] int PrmIdListe(int kapazitaet, int* anzahl, int* ids) override;
    // Method 1, 2, 3: cluster centroid, cluster box, filtered cluster box;
    // any other the edge centroid; negative: block 1300's. 0 found, 1 not,
    // 2 (the centre as it was) when memory runs out.
    [[nodiscard]] int ZentrumBestimmen(const CI2Matrix* bild, int methode) override;
    [[nodiscard]] int KontrastPolarbild(const CI2Matrix* bild, CI2Matrix* polar, int unbenutzt) override;
    // Mode 1: the mean over all directions per radius; any other: the
    // circle's direction alone, always with the whole-spectrum contrast.
    [[nodiscard]] int KontrastProfil(const CI2Matrix* bild, int kapazitaet, int* anzahl, int* radien, int* kontraste,
                       int modus) override;
    // 1, nothing written, for steps that never end the sweep or an output
    // of another size than the image.
    [[nodiscard]] int AufloesungBestimmen(const CI2Matrix* bild, CI2Matrix* aus, double* statistik, int unbenutzt) override;
    CTimeTable* HoleZeitprotokoll() override;

    int AnalyseEinrichten(SiemensSternAnalyse00* analyse);
    int GeometrieUebernehmen(SiemensSternAnalyse00* analyse);

private:
    struct Block {
        int i[3];
        double d[3];
        bool geaendert;
        char name[256];
    };
    [[nodiscard]] static int Index(int id);
    // False (and nothing runs) for an angle step or radius step that would
    // never end the sweeps.
    [[nodiscard]] bool Schritte(double* radiusSchritt, double* winkelSchritt) const;

    BildAlgorithmenInterface1* bildAlgorithmen;
    VektorMatrixAlgorithmenInterface1* vektorAlgorithmen;
    bool ownsBild;
    bool ownsVektor;
    CTimeTable* zeitprotokoll;
    Block bloecke[4];
};

// The facade with its own image-algorithm and vector facades and the block
// defaults: 144 spokes; divisor 1, radius step 1 pixel, 36 angle segments
// (10 degrees); whole-spectrum contrast, band half-width 2, smoothing 2,
// threshold 80 per mille; centre method 0, tolerance 2, factor 0.5.
SiemensSternAnalyseInterface1* ErzeugeSiemensSternAnalyseInterface1();
