#pragma once

#include "CI2Matrix.h"
#include "CTimeTable.h"

#include <memory>
#include <vector>

class BildAlgorithmenInterface1;
class CBildInfo;
class CBlemishPixel2;
class ProzessPrmListe2;
class RalixInterpolationsInterface1;
class VektorMatrixAlgorithmenInterface;

// Camera commissioning facade: the dark-frame defect search behind the
// exported class, the parameter sets it reads, and the column and row
// fixed-pattern-noise calibration. Callers address the operations by their
// place in the interface, so their order is fixed. Every operation answers
// an int status, 0 for success; int codes of the objects it runs are caught
// and answered, except those thrown by a defect-list merge.
//
// Parameter sets by type: 0 defect search, 1 processing, 2 general settings
// (all three held by the interpolation facade), 3 this facade's own FPN
// calibration block 1000. An unknown id or type is ignored.
class TovKameraInbetriebnahmeInterface {
public:
    TovKameraInbetriebnahmeInterface() = default;
    virtual ~TovKameraInbetriebnahmeInterface() = default;
    TovKameraInbetriebnahmeInterface(const TovKameraInbetriebnahmeInterface&) = delete;
    TovKameraInbetriebnahmeInterface& operator=(const TovKameraInbetriebnahmeInterface&) = delete;

    [[nodiscard]] virtual int Version(int* major, int* minor, int* patch) = 0;
    [[nodiscard]] virtual int Reserviert() = 0;

    // Block 1000 by id; names hold 256 characters.
    [[nodiscard]] virtual int SetzePrmWerte(int id, const int* iWerte, const double* dWerte) = 0;
    [[nodiscard]] virtual int HolePrmWerte(int id, int* iWerte, double* dWerte) = 0;
    [[nodiscard]] virtual int PrmGroesse(int id, int* nInt, int* nDouble) = 0;
    [[nodiscard]] virtual int PrmName(int id, char* name) = 0;
    [[nodiscard]] virtual int PrmStandardName(int id, char* name) = 0;
    [[nodiscard]] virtual int SetzePrmName(int id, const char* name) = 0;
    [[nodiscard]] virtual int PrmNameZuId(int* id, const char* name) = 0;
    [[nodiscard]] virtual int PrmIdListe(int kapazitaet, int* anzahl, int* ids) = 0;
    // Block exchange under the key {1007, id, index}. The forms without a
    // list argument use the attached list and answer 1 while none is.
    [[nodiscard]] virtual int SchreibePrmBlock(int id, int index, ProzessPrmListe2* liste) = 0;
    [[nodiscard]] virtual int SchreibePrmBlockInPrmListe(int id, int index) = 0;
    [[nodiscard]] virtual int LesePrmBlock(int id, int index, ProzessPrmListe2* liste) = 0;
    [[nodiscard]] virtual int LesePrmBlockAusPrmListe(int id, int index) = 0;
    [[nodiscard]] virtual int LoeschePrmBlock(int id, int index, ProzessPrmListe2* liste) = 0;
    [[nodiscard]] virtual int LoeschePrmBlockAusPrmListe(int id, int index) = 0;
    [[nodiscard]] virtual int PrmBloeckeInListe(int id, int kapazitaet, int* anzahl, int* indizes, ProzessPrmListe2* liste) = 0;
    [[nodiscard]] virtual int PrmBloeckeInPrmListe(int id, int kapazitaet, int* anzahl, int* indizes) = 0;

    // The list stays the caller's; attaching it reads all four sets, index 0.
    [[nodiscard]] virtual int SetzePrmListe(ProzessPrmListe2* liste) = 0;
    [[nodiscard]] virtual int HolePrmListe(ProzessPrmListe2** liste) = 0;
    [[nodiscard]] virtual int SchreibePrmSatz(int typ, int index) = 0;
    [[nodiscard]] virtual int LesePrmSatz(int typ, int index) = 0;
    [[nodiscard]] virtual int LoeschePrmSatz(int typ, int index) = 0;
    [[nodiscard]] virtual int SetzePrmSatzWerte(int typ, const int* iWerte, const double* dWerte) = 0;
    [[nodiscard]] virtual int HolePrmSatzWerte(int typ, int* iWerte, double* dWerte) = 0;
    [[nodiscard]] virtual int PrmSatzGroesse(int typ, int* nInt, int* nDouble) = 0;
    [[nodiscard]] virtual int PrmSatzIndex(int typ, int* index) = 0;
    [[nodiscard]] virtual int PrmSatzNeuLaden(int typ, int index) = 0;
    [[nodiscard]] virtual int PrmSatzName(int typ, char* name) = 0;
    [[nodiscard]] virtual int SetzePrmSatzName(int typ, const char* name) = 0;
    [[nodiscard]] virtual int PrmSatzBloeckeInPrmListe(int typ, int kapazitaet, int* anzahl, int* indizes) = 0;

    // The defect list stays the caller's.
    [[nodiscard]] virtual int SetzeBlemishListe(CBlemishPixel2* liste) = 0;
    [[nodiscard]] virtual int HoleBlemishListe(CBlemishPixel2** liste) = 0;
    // Averages the frames, searches the mean and merges what it finds into
    // the attached list: 0 done, 3 merge refused (other sensor size, no list
    // or no memory), 4 no usable frames, the search failed or memory ran out
    // before the merge; the list unchanged after either. A code the merge
    // throws through the list's monitor passes on, the list unchanged.
    [[nodiscard]] virtual int DunkelBlemishSuche(int anzahl, CI2Matrix** bilder) = 0;

    // FPN calibration: 1 nothing taken yet or a range too small, 2 phase or
    // capacity mismatch (or no memory), 3 image of the wrong size.
    [[nodiscard]] virtual int FpnKalibrierungStarten(int anzahlStufen) = 0;
    [[nodiscard]] virtual int FpnBildHinzufuegen(int phase, CI2Matrix* bild) = 0;
    [[nodiscard]] virtual int FpnBildMitteln(CI2Matrix* bild) = 0;
    [[nodiscard]] virtual int SpaltenProfilDifferenz(CI2Matrix* bild, CBildInfo* ergebnis) = 0;
    [[nodiscard]] virtual int SpaltenProfilErfassen() = 0;
    [[nodiscard]] virtual int SpaltenProfileGlaetten() = 0;
    [[nodiscard]] virtual int SpaltenKoeffizientenBerechnen(int mitOffset) = 0;
    [[nodiscard]] virtual int SpaltenGainNormieren() = 0;
    [[nodiscard]] virtual int ZeilenProfilDifferenz(CI2Matrix* bild, CBildInfo* ergebnis) = 0;
    [[nodiscard]] virtual int ZeilenProfilErfassen() = 0;
    [[nodiscard]] virtual int ZeilenProfileGlaetten() = 0;
    [[nodiscard]] virtual int ZeilenKoeffizientenBerechnen(int mitOffset) = 0;
    [[nodiscard]] virtual int ZeilenGainNormieren() = 0;

    // Dark-frame mean into the cluster deviation maps; the three images must
    // have the frames' size.
    [[nodiscard]] virtual int DunkelClusterSuche2b(int anzahl, CI2Matrix** bilder, CI2Matrix* bild1, CI2Matrix* bild2,
                                     CI2Matrix* bild3) = 0;
    [[nodiscard]] virtual int DunkelClusterSuche2a(int anzahl, CI2Matrix** bilder, CI2Matrix* bild1, CI2Matrix* bild2,
                                     CI2Matrix* bild3) = 0;

    [[nodiscard]] virtual int MittelbildGroesse(int* groesse) = 0;
    [[nodiscard]] virtual int HoleMittelbild(CI2Matrix* bild) = 0;
    [[nodiscard]] virtual int SpaltenKoeffizientenBild() = 0;
    [[nodiscard]] virtual int SpaltenProfilbildGroesse(int* groesse) = 0;
    [[nodiscard]] virtual int HoleSpaltenProfilbild(CI2Matrix* bild) = 0;
    [[nodiscard]] virtual int HoleGeglaettetesSpaltenProfilbild(CI2Matrix* bild) = 0;
    [[nodiscard]] virtual int SpaltenRauschbild(CI2Matrix* bild) = 0;
    [[nodiscard]] virtual int SpaltenModellbild(CI2Matrix* bild) = 0;
    [[nodiscard]] virtual int SpaltenGainModellbild(CI2Matrix* bild) = 0;
    [[nodiscard]] virtual int ZeilenKoeffizientenBild() = 0;
    [[nodiscard]] virtual int ZeilenProfilbildGroesse(int* groesse) = 0;
    [[nodiscard]] virtual int HoleZeilenProfilbild(CI2Matrix* bild) = 0;
    [[nodiscard]] virtual int HoleGeglaettetesZeilenProfilbild(CI2Matrix* bild) = 0;
    [[nodiscard]] virtual int ZeilenRauschbild(CI2Matrix* bild) = 0;
    [[nodiscard]] virtual int ZeilenModellbild(CI2Matrix* bild) = 0;
    [[nodiscard]] virtual int SpaltenKorrektur(CI2Matrix* bild) = 0;
    [[nodiscard]] virtual int SpaltenKorrekturFix(CI2Matrix* bild) = 0;
    [[nodiscard]] virtual int ZeilenKorrektur(CI2Matrix* bild) = 0;
    [[nodiscard]] virtual int ZeilenKorrekturFix(CI2Matrix* bild) = 0;
    [[nodiscard]] virtual int HoleSpaltenKorrekturwerte(int kapazitaet, int* anzahl, int* werte) = 0;
    [[nodiscard]] virtual int HoleZeilenKorrekturwerte(int kapazitaet, int* anzahl, int* werte) = 0;

    // The caller must not delete the log.
    virtual CTimeTable* HoleTimeTable() = 0;
};

class TovKameraInbetriebnahmeInterface1 : public TovKameraInbetriebnahmeInterface {
public:
    static constexpr int kModul = 1007;
    static constexpr int kFpnBlock = 1000;
    static constexpr int kFpnWerte = 9;
    static constexpr int kFrameCapacity = 10000;

    TovKameraInbetriebnahmeInterface1();
    ~TovKameraInbetriebnahmeInterface1() override;

    [[nodiscard]] int Version(int* major, int* minor, int* patch) override;
    [[nodiscard]] int Reserviert() override;

    [[nodiscard]] int SetzePrmWerte(int id, const int* iWerte, const double* dWerte) override;
    [[nodiscard]] int HolePrmWerte(int id, int* iWerte, double* dWerte) override;
    [[nodiscard]] int PrmGroesse(int id, int* nInt, int* nDouble) override;
    [[nodiscard]] int PrmName(int id, char* name) override;
    [[nodiscard]] int PrmStandardName(int id, char* name) override;
    [[nodiscard]] int SetzePrmName(int id, const char* name) override;
    [[nodiscard]] int PrmNameZuId(int* id, const char* name) override;
    [[nodiscard]] int PrmIdListe(int kapazitaet, int* anzahl, int* ids) override;
    [[nodiscard]] int SchreibePrmBlock(int id, int index, ProzessPrmListe2* liste) override;
    [[nodiscard]] int SchreibePrmBlockInPrmListe(int id, int index) override;
    [[nodiscard]] int LesePrmBlock(int id, int index, ProzessPrmListe2* liste) override;
    [[nodiscard]] int LesePrmBlockAusPrmListe(int id, int index) override;
    [[nodiscard]] int LoeschePrmBlock(int id, int index, ProzessPrmListe2* liste) override;
    [[nodiscard]] int LoeschePrmBlockAusPrmListe(int id, int index) override;
    [[nodiscard]] int PrmBloeckeInListe(int id, int kapazitaet, int* anzahl, int* indizes, ProzessPrmListe2* liste) override;
    [[nodiscard]] int PrmBloeckeInPrmListe(int id, int kapazitaet, int* anzahl, int* indizes) override;

    [[nodiscard]] int SetzePrmListe(ProzessPrmListe2* liste) override;
    [[nodiscard]] int HolePrmListe(ProzessPrmListe2** liste) override;
    [[nodiscard]] int SchreibePrmSatz(int typ, int index) override;
    [[nodiscard]] int LesePrmSatz(int typ, int index) override;
    [[nodiscard]] int LoeschePrmSatz(int typ, int index) override;
    [[nodiscard]] int SetzePrmSatzWerte(int typ, const int* iWerte, const double* dWerte) override;
    [[nodiscard]] int HolePrmSatzWerte(int typ, int* iWerte, double* dWerte) override;
    [[nodiscard]] int PrmSatzGroesse(int typ, int* nInt, int* nDouble) override;
    [[nodiscard]] int PrmSatzIndex(int typ, int* index) override;
    [[nodiscard]] int PrmSatzNeuLaden(int typ, int index) override;
    [[nodiscard]] int PrmSatzName(int typ, char* name) override;
    [[nodiscard]] int SetzePrmSatzName(int typ, const char* name) override;
    [[nodiscard]] int PrmSatzBloeckeInPrmListe(int typ, int kapazitaet, int* anzahl, int* indizes) override;

    [[nodiscard]] int SetzeBlemishListe(CBlemishPixel2* liste) override;
    [[nodiscard]] int HoleBlemishListe(CBlemishPixel2** liste) override;
    [[nodiscard]] int DunkelBlemishSuche(int anzahl, CI2Matrix** bilder) override;

    [[nodiscard]] int FpnKalibrierungStarten(int anzahlStufen) override;
    [[nodiscard]] int FpnBildHinzufuegen(int phase, CI2Matrix* bild) override;
    [[nodiscard]] int FpnBildMitteln(CI2Matrix* bild) override;
    [[nodiscard]] int SpaltenProfilDifferenz(CI2Matrix* bild, CBildInfo* ergebnis) override;
    [[nodiscard]] int SpaltenProfilErfassen() override;
    [[nodiscard]] int SpaltenProfileGlaetten() override;
    [[nodiscard]] int SpaltenKoeffizientenBerechnen(int mitOffset) override;
    [[nodiscard]] int SpaltenGainNormieren() override;
    [[nodiscard]] int ZeilenProfilDifferenz(CI2Matrix* bild, CBildInfo* ergebnis) override;
    [[nodiscard]] int ZeilenProfilErfassen() override;
    [[nodiscard]] int ZeilenProfileGlaetten() override;
    [[nodiscard]] int ZeilenKoeffizientenBerechnen(int mitOffset) override;
    [[nodiscard]] int ZeilenGainNormieren() override;

    [[nodiscard]] int DunkelClusterSuche2b(int anzahl, CI2Matrix** bilder, CI2Matrix* bild1, CI2Matrix* bild2,
                             CI2Matrix* bild3) override;
    [[nodiscard]] int DunkelClusterSuche2a(int anzahl, CI2Matrix** bilder, CI2Matrix* bild1, CI2Matrix* bild2,
                             CI2Matrix* bild3) override;

    [[nodiscard]] int MittelbildGroesse(int* groesse) override;
    [[nodiscard]] int HoleMittelbild(CI2Matrix* bild) override;
    [[nodiscard]] int SpaltenKoeffizientenBild() override;
    [[nodiscard]] int SpaltenProfilbildGroesse(int* groesse) override;
    [[nodiscard]] int HoleSpaltenProfilbild(CI2Matrix* bild) override;
    [[nodiscard]] int HoleGeglaettetesSpaltenProfilbild(CI2Matrix* bild) override;
    [[nodiscard]] int SpaltenRauschbild(CI2Matrix* bild) override;
    [[nodiscard]] int SpaltenModellbild(CI2Matrix* bild) override;
    [[nodiscard]] int SpaltenGainModellbild(CI2Matrix* bild) override;
    [[nodiscard]] int ZeilenKoeffizientenBild() override;
    [[nodiscard]] int ZeilenProfilbildGroesse(int* groesse) override;
    [[nodiscard]] int HoleZeilenProfilbild(CI2Matrix* bild) override;
    [[nodiscard]] int HoleGeglaettetesZeilenProfilbild(CI2Matrix* bild) override;
    [[nodiscard]] int ZeilenRauschbild(CI2Matrix* bild) override;
    [[nodiscard]] int ZeilenModellbild(CI2Matrix* bild) override;
    [[nodiscard]] int SpaltenKorrektur(CI2Matrix* bild) override;
    [[nodiscard]] int SpaltenKorrekturFix(CI2Matrix* bild) override;
    [[nodiscard]] int ZeilenKorrektur(CI2Matrix* bild) override;
    [[nodiscard]] int ZeilenKorrekturFix(CI2Matrix* bild) override;
    [[nodiscard]] int HoleSpaltenKorrekturwerte(int kapazitaet, int* anzahl, int* werte) override;
    [[nodiscard]] int HoleZeilenKorrekturwerte(int kapazitaet, int* anzahl, int* werte) override;

    CTimeTable* HoleTimeTable() override;

    // Residual pattern of two interleaved profiles of n values each: both
    // arrays are replaced by their deviation from their running median and
    // the result pools the statistics of both.
    [[nodiscard]] virtual int ProfilDifferenz(int n, int* erstes, int* zweites, CBildInfo* ergebnis);

private:
    // Green column means of every column of an image with the kept phase.
    void GruenSpalten(CI2Matrix* bild, std::vector<int>& werte);
    // Green row means of every row.
    void GruenZeilen(CI2Matrix* bild, std::vector<int>& werte);
    // Running median of window L; a vector the filter refuses stays as it
    // is. 2, the vector as it was, when the filter finds no memory.
    int Glaetten(std::vector<int>& werte);
    // Sample of a stage at position pos of the column profiles (one row a
    // stage) or of the row profiles (one column a stage).
    std::size_t ProfilIndex(bool spalten, std::size_t pos, int stufe) const;
    [[nodiscard]] int ProfileGlaetten(bool spalten);
    [[nodiscard]] int KoeffizientenBerechnen(int mitOffset, bool spalten);
    // Fixed-point coefficient of a normalised gain.
    int64_t Fixpunkt(double gain) const;
    [[nodiscard]] int KoeffizientenExport(const std::vector<double>& gains, int n, int kapazitaet, int* anzahl, int* werte) const;
    [[nodiscard]] int ModellZeichnen(CI2Matrix* bild, bool spalten, bool mitOffset);
    [[nodiscard]] int RauschbildZeichnen(CI2Matrix* bild, const OwnedI2Matrix& roh, const OwnedI2Matrix& glatt);
    void KoeffizientenBildZeichnen(bool spalten);
    // The image has the mean image's width (columns) or height (rows), and
    // the coefficients cover it.
    [[nodiscard]] bool KorrekturPasst(const CI2Matrix* bild, bool spalten) const;
    [[nodiscard]] int KorrekturFest(CI2Matrix* bild, bool spalten);
    [[nodiscard]] int KorrekturFix(CI2Matrix* bild, bool spalten);
    [[nodiscard]] int Kopie(const OwnedI2Matrix& quelle, CI2Matrix* ziel);

    std::unique_ptr<BildAlgorithmenInterface1> bildFassade;
    std::unique_ptr<VektorMatrixAlgorithmenInterface> vektorFassade;
    std::unique_ptr<RalixInterpolationsInterface1> interpolation;
    ProzessPrmListe2* prmListe = nullptr;
    CBlemishPixel2* blemishListe = nullptr;

    // The dark-frame search's mean and found list (with the work buffers of
    // its merges), kept for the next search of frames of the same size.
    OwnedI2Matrix dunkelMittel;
    std::unique_ptr<CBlemishPixel2> dunkelGefunden;
    // FPN calibration: mean image A, raw (B) and smoothed (C) column
    // profiles with one row per level, raw (D) and smoothed (E) row profiles
    // with one column per level; the last two lines take the pictures.
    OwnedI2Matrix mittelbild;
    OwnedI2Matrix spaltenRoh;
    OwnedI2Matrix spaltenGlatt;
    OwnedI2Matrix zeilenRoh;
    OwnedI2Matrix zeilenGlatt;
    std::vector<double> spaltenGain;
    std::vector<double> spaltenOffset;
    std::vector<double> zeilenGain;
    std::vector<double> zeilenOffset;
    int stufen = 0;
    int stufenErfasst = 0;
    int mittelGewicht = 0;
    int bayerPhase = 0;

    int satzIndex[4] = {0, 0, 0, 0};
    std::unique_ptr<CTimeTable> timeTable;
    int fpnWerte[kFpnWerte];
    char fpnName[256];
};

// The rounded running mean of dark frames into `mittel`, allocated anew only
// when it is not of the first frame's size. Frames of another size, or without samples, are left out,
// and every frame used weighs as much as each one before it. 0, or 4 when
// there is no usable first frame (none, an empty one, or one narrower than
// the searches' start windows or of odd width) or no memory for the mean.
[[nodiscard]] int DunkelbildMitteln(BildAlgorithmenInterface1& fassade, int anzahl, CI2Matrix** bilder, OwnedI2Matrix& mittel);

// The caller deletes the facade through its virtual destructor.
TovKameraInbetriebnahmeInterface1* ErzeugeTovKameraInbetriebnahmeInterface1();
