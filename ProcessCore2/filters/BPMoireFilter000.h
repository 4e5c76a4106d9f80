#pragma once

#include "AblaufUeberwachung.h"
#include "CBereich.h"
#include "CI2Matrix.h"
#include "CTimeTable.h"

// Band-pass colour moire removal on a region of a demosaiced image: red and
// blue become their shares of R + G + B, a band of spatial frequencies is
// removed from the share planes where green shows fine texture, and red and
// blue are rebuilt from the corrected shares and the unchanged sum. Green is
// copied. Each class of the family binds its own band-pass stage and
// diagnostics into the same operations.
//
// Outputs have the region's size. A run returns 0, or before writing
// anything 8 (an output not of the region's size, the region outside the
// inputs, inputs of different sizes) or 7 (a region too small for the
// stage's filters), or 2 (no memory): green and the shares are worked on in
// the run's own planes, and the outputs are written only once the stage is
// through. A code the monitor throws leaves the run after its buffers are
// released.
class BPMoireFilter000 {
public:
    static constexpr int kMaxStufen = 20;

    BPMoireFilter000() = default;
    virtual ~BPMoireFilter000() = default;
    BPMoireFilter000(const BPMoireFilter000&) = delete;
    BPMoireFilter000& operator=(const BPMoireFilter000&) = delete;

    [[nodiscard]] virtual int Filterung(CBereich_Offset* region, CI2Matrix* inRed, CI2Matrix* inGreen, CI2Matrix* inBlue,
                          CI2Matrix* outRed, CI2Matrix* outGreen, CI2Matrix* outBlue);
    // Shares GwMax * C / S of red and blue into bild[3] and bild[5] (the
    // stand-ins during a run), S into the sum plane.
    [[nodiscard]] virtual int FarbtonErzeugung();
    // Red and blue from work planes A, B and the sum plane.
    [[nodiscard]] virtual int FarbErzeugung();
    [[nodiscard]] virtual int ArbeitsbilderKopieren();
    [[nodiscard]] virtual int Init();
    [[nodiscard]] virtual int FreigabeSpeicher();
    [[nodiscard]] virtual int NaechsteStufe();
    // Counts one row of work samples; throws 3 when the own callback aborts.
    [[nodiscard]] virtual int ZeilenFortschritt();
    [[nodiscard]] virtual int AnzahlSchritte(CBereich_Offset* region, CI2Matrix* image);
    [[nodiscard]] virtual int LogText(const char* text);
    virtual int SetAblaufUeberwachung(AblaufUeberwachung* monitor);
    virtual int SetTimeTable(CTimeTable* table);
    [[nodiscard]] virtual int SetParameter(const int*) { return 1; }
    [[nodiscard]] virtual int GetParameter(int*) { return 1; }
    [[nodiscard]] virtual int SetGwMax(const int* value);
    [[nodiscard]] virtual int GetGwMax(int* value);

    CBereich_Offset* bereich = nullptr;
    CI2Matrix* bild[6] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    int stufenAnzahl = 1;
    int stufenIndex = 0;
    int stufenRand[kMaxStufen] = {};
    AblaufUeberwachung* ablaufUeberwachung = nullptr;
    int rest = 0;
    int startRest = 0;
    int stufenTeiler[kMaxStufen] = {2967, 20410, 19230};
    int aktTeiler = 1000;
    int position = 0;
    int gesamt = 0;
    int meldeIntervall = 1;
    int bildZeilen = 0, bildSpalten = 0;
    int oben = 0, links = 0, hoehe = 0, breite = 0;
    int arbeitsZeilen = 0, arbeitsSpalten = 0;
    OwnedI2Matrix A, B, summe;
    // Red share, green and blue share while the stage runs, in place of the
    // outputs bild[3] to bild[5].
    OwnedI2Matrix ersatz[3];
    int schrittZaehler = 0;
    CTimeTable* timeTable = nullptr;
    int (*fortschritt)(int position, int total) = nullptr;
    int GwMax = 0x3fff;

protected:
    // An entry formatted with one number, then one monitor position.
    void Schritt(const char* format, int value = 0);
    void Eintrag(const char* format, int value = 0);
    // The checks of a run before anything is written: 0, 8 or 7.
    int Pruefen() const;
    // The smallest rows and columns of the work size the stage's filters accept.
    virtual int Mindestmass() const { return 1; }
    // The frame of every run: start entry, checks, buffers, green copy,
    // shares, the stage, the rebuild (or the work planes as they are).
    template <class Stufe>
    [[nodiscard]] int Rahmen(CBereich_Offset* region, CI2Matrix* const planes[6], bool mitMonitor, bool farben, Stufe&& stufe);
};

// Adds the settings, the monitored run and the band-pass operations: here
// the band is damped by the ratio of the green band to the colour band.
class BPMoireFilter001 : public BPMoireFilter000 {
public:
    [[nodiscard]] int Filterung(CBereich_Offset* region, CI2Matrix* inRed, CI2Matrix* inGreen, CI2Matrix* inBlue,
                  CI2Matrix* outRed, CI2Matrix* outGreen, CI2Matrix* outBlue) override;
    // Diagnostic runs: the outputs receive work planes A and B as a stage
    // left them, not the rebuilt colours.
    [[nodiscard]] virtual int FilterungGewichte(CBereich_Offset* region, CI2Matrix* inRed, CI2Matrix* inGreen, CI2Matrix* inBlue,
                                  CI2Matrix* outRed, CI2Matrix* outGreen, CI2Matrix* outBlue);
    [[nodiscard]] virtual int FilterungZwischenbilder(CBereich_Offset* region, CI2Matrix* inRed, CI2Matrix* inGreen,
                                        CI2Matrix* inBlue, CI2Matrix* outRed, CI2Matrix* outGreen,
                                        CI2Matrix* outBlue);
    [[nodiscard]] virtual int BandpassFilter();
    [[nodiscard]] virtual int BandpassGewichte();
    // Per-sample operations: 1, or -1 when the first two planes differ in
    // size and -2 when a later one does (nothing written then).
    [[nodiscard]] virtual int BandKorrektur(CI2Matrix* Q, CI2Matrix* G2, CI2Matrix* G3, CI2Matrix* c, CI2Matrix* C2,
                              CI2Matrix* C3);
    [[nodiscard]] virtual int BandGewicht(CI2Matrix* Q, CI2Matrix* G2, CI2Matrix* G3, CI2Matrix* c, CI2Matrix* C2,
                            CI2Matrix* C3);
    [[nodiscard]] virtual int DifferenzBetragRef(CI2Matrix* Q, CI2Matrix* X, CI2Matrix* Y);
    [[nodiscard]] virtual int BandEnergie();
    [[nodiscard]] virtual int BandEnergieRot() { return BandEnergie(); }
    [[nodiscard]] virtual int BandEnergieBlau() { return BandEnergie(); }
    [[nodiscard]] virtual int BandEnergieAlt1() { return BandEnergie(); }
    [[nodiscard]] virtual int BandEnergieAlt2() { return BandEnergie(); }
    [[nodiscard]] virtual int BandEnergieAlt3() { return BandEnergie(); }

    int Modus = 0;
    int GaussLen = 1;
    int KastenLen = 20;

protected:
    int Mindestmass() const override;
    // The largest box half-width the stage uses.
    virtual int GroessteHalbweite() const;
    // Binomial smoothing and box mean of work-size planes, in row bands.
    virtual void Bin(int n, CI2Matrix* in, CI2Matrix* out);
    virtual void Box(int n, CI2Matrix* in, CI2Matrix* out);
    CI2Matrix* Rot() { return bild[3]; }
    CI2Matrix* Gruen() { return bild[4]; }
    CI2Matrix* Blau() { return bild[5]; }

private:
    // Green and each colour plane smoothed with the binomial and boxed at
    // both lengths; `gruen` takes green's two boxes, `farbe` each colour with
    // its boxes and its weight plane (A for red, B for blue).
    template <class Gruenschritt, class Farbschritt>
    void Baender(Gruenschritt gruen, Farbschritt farbe);
};

// Removes the band between GaussLen and KastenLenMitte where red and blue
// deviate from their local means in opposite directions, away from strong
// coarse colour structure.
class BPMoireFilter009 : public BPMoireFilter001 {
public:
    // Four ints: GaussLen, KastenLen, Schwelle1, Schwelle2.
    int SetParameter(const int* values) override;
    int GetParameter(int* values) override;
    [[nodiscard]] virtual int FilterungFarbMerkmale(CBereich_Offset* region, CI2Matrix* inRed, CI2Matrix* inGreen,
                                      CI2Matrix* inBlue, CI2Matrix* outRed, CI2Matrix* outGreen, CI2Matrix* outBlue);
    [[nodiscard]] virtual int FilterungGruenMerkmale(CBereich_Offset* region, CI2Matrix* inRed, CI2Matrix* inGreen,
                                       CI2Matrix* inBlue, CI2Matrix* outRed, CI2Matrix* outGreen,
                                       CI2Matrix* outBlue);
    virtual int FarbMerkmale();
    virtual int GruenMerkmale();
    // Per-sample operations: 1, or -2 on any size mismatch.
    [[nodiscard]] virtual int GegenlaeufigeAbweichung(CI2Matrix* b, CI2Matrix* B1, CI2Matrix* r, CI2Matrix* R1, CI2Matrix* out);
    [[nodiscard]] virtual int GrobBandEnergie(CI2Matrix* a, CI2Matrix* b, CI2Matrix* c, CI2Matrix* d, CI2Matrix* out);
    [[nodiscard]] int BandpassFilter() override;
    [[nodiscard]] int BandpassGewichte() override;
    [[nodiscard]] int BandKorrektur(CI2Matrix* v, CI2Matrix* loc, CI2Matrix* mid, CI2Matrix* m1, CI2Matrix* m2,
                      CI2Matrix* out) override;

    int KastenLenMitte = 10;
    int Schwelle1 = 50;
    int Schwelle2 = 400;
    int DehnungAbweichung = 2;
    int DehnungBand = 3;

protected:
    int GroessteHalbweite() const override;
    // Red and blue at the three scales (L1, Lm, L2).
    void Skalen(CI2Matrix* P, CI2Matrix* c, CI2Matrix* S1, CI2Matrix* S2, CI2Matrix* S3);
    // Both colours' scales, their opposite deviation at the fine scale into
    // X and the coarse band energy into Y; P is work space.
    void Grundmerkmale(CI2Matrix* P, CI2Matrix* R1, CI2Matrix* R2, CI2Matrix* R3, CI2Matrix* B1, CI2Matrix* B2,
                       CI2Matrix* B3, CI2Matrix* X, CI2Matrix* Y);
};

// Removes the band where green's difference from its local mean marks fine
// texture and the colour's coarser band stays weak.
class BPMoireFilter010 : public BPMoireFilter009 {
public:
    [[nodiscard]] int BandpassFilter() override;
    [[nodiscard]] int BandpassGewichte() override;
    [[nodiscard]] int BandGewicht(CI2Matrix* Q, CI2Matrix* a2, CI2Matrix* a3, CI2Matrix* a4, CI2Matrix* a5,
                    CI2Matrix* out) override;
    [[nodiscard]] virtual int MarkierteBandReduktion(CI2Matrix* v, CI2Matrix* loc, CI2Matrix* wide, CI2Matrix* D1, CI2Matrix* D2,
                                       CI2Matrix* M, CI2Matrix* out);
    // |b - a| here; the mark in the later classes.
    [[nodiscard]] virtual int BildVergleich(CI2Matrix* a, CI2Matrix* b, CI2Matrix* out);
};

// The stage the system runs: green's fine-detail energy against its band
// energy marks moire; there red and blue lose the band between GaussLen and
// KastenLen where their finer band dominates and the coarser stays weak.
class BPMoireFilter011 : public BPMoireFilter010 {
public:
    BPMoireFilter011();
    [[nodiscard]] int AnzahlSchritte(CBereich_Offset*, CI2Matrix*) override { return 25; }
    [[nodiscard]] int BildVergleich(CI2Matrix* a, CI2Matrix* b, CI2Matrix* out) override;
    [[nodiscard]] virtual int BandReduktion(CI2Matrix* v, CI2Matrix* loc, CI2Matrix* wide, CI2Matrix* M, CI2Matrix* out);
    [[nodiscard]] int BandpassFilter() override;
    [[nodiscard]] int BandpassGewichte() override;
    [[nodiscard]] int BandEnergie() override;
    [[nodiscard]] int BandEnergieRot() override;
    [[nodiscard]] int BandEnergieBlau() override;

protected:
    struct Teile {
        bool log, rot, blau, mitteBerechnen, ausgabe;
    };
    // The stage's steps for the parts asked for.
    void Stufe(const Teile& teile, int welche);
};

// The same stage with the Gaussian and the mirrored box filter objects.
class BPMoireFilter013 : public BPMoireFilter011 {
protected:
    int Mindestmass() const override;
    void Bin(int n, CI2Matrix* in, CI2Matrix* out) override;
    void Box(int n, CI2Matrix* in, CI2Matrix* out) override;
};
