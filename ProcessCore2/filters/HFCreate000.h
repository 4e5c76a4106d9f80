#pragma once

#include "CBereich.h"
#include "CI2Matrix.h"

// RivaVerez images: a small Bayer mosaic made from a region of a raw frame by
// taking blocks of rows and writing one or two output rows per block, copied
// or averaged from rows of the same phase; some variants also halve the width
// by averaging same-colour columns. The output keeps the Bayer arrangement.
//
// Init clips the region to the image (and writes it back), aligns its start
// to the flags (bit 0 odd column, bit 1 odd row) and sizes the extents. An
// output too small for the region's blocks is refused: Erzeugung returns -1
// and writes nothing.
struct HFCreateRahmen {
    CBereich_Offset* bereich = nullptr;
    const CI2Matrix* ein = nullptr;
    CI2Matrix* aus = nullptr;
    int zeilen = 0;
    int spalten = 0;
    int schritt = 0;
    int startZeile = 0;
    int startSpalte = 0;
    int zeilenUmfang = 0;
    int spaltenUmfang = 0;
    int ausZeilen = 0;
    int ausSpalten = 0;
    int ausSpalten2 = 0;
    // Walk state: the current block's first row, the current output row and
    // the current column of a cell-wise run.
    int block = 0;
    int ausZeile = 0;
    int spalte = 0;

    // Clipping and alignment shared by every variant; false without images.
    [[nodiscard]] bool Ausrichten(int flags);
    // Even extents from the aligned start.
    void Umfaenge();
    const uint16_t* Zeile(int r) const { return ein->data + std::size_t(r) * std::size_t(zeilenStride()); }
    uint16_t* AusZeile(int r) const { return aus->data + std::size_t(r) * std::size_t(aus->columns); }
    int zeilenStride() const { return ein->columns; }
    // Stores the three records; false when one is missing.
    [[nodiscard]] bool Uebernehmen(CBereich_Offset* b, const CI2Matrix* e, CI2Matrix* a);
    // Set-up of the width-halving variants: extents limited to what the
    // output holds at one output row per zeilenProAusgabe input rows.
    [[nodiscard]] bool HalbeBreiteInit(int flags, int zeilenProAusgabe);
    // Output rows of the region's blocks fit the output.
    [[nodiscard]] bool AusgabeReicht(int bloecke, int zeilenProBlock, int ausgabeSpalten) const;
};

// Two averaged rows per 12-row block: (0 + 2) / 2 and (7 + 9) / 2.
class HFCreate000 : protected HFCreateRahmen {
public:
    virtual ~HFCreate000() = default;
    [[nodiscard]] virtual int Erzeugung(CBereich_Offset* bereich, const CI2Matrix* ein, CI2Matrix* aus, int flags);
    // 2 when the output has fewer rows than the input rows / 6, plus 1 when
    // it has fewer columns than the input.
    virtual int Init(int flags);
    [[nodiscard]] virtual int BlockStart();
    [[nodiscard]] virtual int BlockZeileStart();
    [[nodiscard]] virtual int NaechsteZelle();
    [[nodiscard]] virtual int NaechsterBlock();
    [[nodiscard]] virtual int ZelleBerechnen();

protected:
    int Bloecke() const;
    // Rows of the block that the two output rows average.
    int paare[4] = {0, 2, 7, 9};
    int teiler = 6;
    int abzug = 11;
};

// Two averaged rows per 16-row block: (0 + 4) / 2 and (9 + 13) / 2.
class HFCreate001 : public HFCreate000 {
public:
    int Init(int flags) override;
};

// Copies rows 0 and 1 of every 4-row block.
class HFCreate002 : protected HFCreateRahmen {
public:
    virtual ~HFCreate002() = default;
    [[nodiscard]] virtual int Erzeugung(CBereich_Offset* bereich, const CI2Matrix* ein, CI2Matrix* aus, int flags);
    virtual int Init(int flags);
    [[nodiscard]] virtual int BlockStart();
    [[nodiscard]] virtual int NaechsterBlock();

protected:
    int Bloecke() const;
    // Copies the block's two rows, whole or (halbe) as column pairs 4j, 4j+1.
    int Kopieren(bool halbe);
    int zweite = 1;
};

// Rows 0 and 1 of every 4-row block, columns 4j and 4j + 1 only.
class HFCreate003 : public HFCreate002 {
public:
    [[nodiscard]] int Erzeugung(CBereich_Offset* bereich, const CI2Matrix* ein, CI2Matrix* aus, int flags) override;
    [[nodiscard]] virtual int PaareKopieren(uint16_t* ziel, const uint16_t* quelle, int anzahl);
};

// Rows 0 and 3 of every 8-row block.
class HFCreate005 : public HFCreate002 {
public:
    [[nodiscard]] int Erzeugung(CBereich_Offset* bereich, const CI2Matrix* ein, CI2Matrix* aus, int flags) override;
    int Init(int flags) override;
};

// Rows 0 and 5 of every 10-row block.
class HFCreate008 : public HFCreate002 {
public:
    [[nodiscard]] int Erzeugung(CBereich_Offset* bereich, const CI2Matrix* ein, CI2Matrix* aus, int flags) override;
    int Init(int flags) override;
};

// One row per 5-row block: rows 0 and 2 averaged, width halved.
class HFCreate006 : protected HFCreateRahmen {
public:
    virtual ~HFCreate006() = default;
    [[nodiscard]] virtual int Erzeugung(CBereich_Offset* bereich, const CI2Matrix* ein, CI2Matrix* aus, int flags);
    virtual int Init(int flags);
    [[nodiscard]] virtual int BlockStart();
    // One output row, then the next block; 0 when no block is left.
    [[nodiscard]] virtual int BlockZeileBerechnen();
    int Bloecke() const;
};

// Two rows per 20-row block: rows 2 and 8, then 13 and 17, width halved.
class HFCreate007 : protected HFCreateRahmen {
public:
    virtual ~HFCreate007() = default;
    [[nodiscard]] virtual int Erzeugung(CBereich_Offset* bereich, const CI2Matrix* ein, CI2Matrix* aus, int flags);
    virtual int Init(int flags);
    [[nodiscard]] virtual int BlockStart();
    [[nodiscard]] virtual int BlockZeileBerechnen();
    [[nodiscard]] virtual int BlockZeileBerechnen2();
    int Bloecke() const;
};

// Output samples of the width-halving variants for a column extent.
[[nodiscard]] int HalbeBreite(int spaltenUmfang);
