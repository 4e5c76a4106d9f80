#pragma once

#include <cstdint>
#include <vector>

class ProzessPrmListe2;

// ISO/strength table of one processing function of the development facade:
// one row per ISO key, one column per development strength, each cell the variant index of the function's parameter block. Stored in a
// parameter list under {Modul, PrmId, variant} with the serial form as its
// ints: AnzahlIso, AnzahlStaerken, the keys, then the cells row by row.
class ISOundEntwStaerkeToFktPrm {
public:
    static constexpr int kNameGroesse = 256;

    ISOundEntwStaerkeToFktPrm() = default;
    virtual ~ISOundEntwStaerkeToFktPrm();

    // Stores the table under {Modul, PrmId, variante}, replacing the record
    // there, at the head of the list; nothing without a list. 0.
    virtual int SchreibeInListe(ProzessPrmListe2* liste, int variante);
    // Replaces the table by the stored record's serial form; without a
    // record, or with a record that is no sound serial form, it stays. 0.
    virtual int LeseAusListe(ProzessPrmListe2* liste, int variante);
    virtual int LoescheInListe(ProzessPrmListe2* liste, int variante);
    // The variant indices of the table's records, in list order, at most max.
    virtual int VariantenInListe(int max, int* anzahl, int* varianten, ProzessPrmListe2* liste);
    // Replaces the table by a serial form. A form whose counts are below 1
    // leaves the table and gives -1. The caller supplies the whole form.
    [[nodiscard]] virtual int SetzeSerie(const int32_t* serie);
    [[nodiscard]] virtual int HoleSerie(int32_t* serie);
    [[nodiscard]] virtual int SerienGroesse(int* anzahlInt, int* anzahlDouble);
    // A new last column copying the previous last; -1 on a table without cells.
    [[nodiscard]] virtual int StaerkeAnfuegen();
    // -1 when the table has fewer than two columns or the column is outside.
    [[nodiscard]] virtual int StaerkeEntfernen(int spalte);
    // The largest cell; an empty table leaves out and gives -1.
    virtual int Maximum(int* out);

    // SetzeSerie of a form of laenge ints: refused (-1, table unchanged)
    // when the counts are below 1, the form is shorter than its counts say
    // or longer than any real table's (2^20 ints), or there is no memory.
    int SetzeSerie(const int32_t* serie, long long laenge);

    void Init(int prmId, const char* name, const int32_t* iso);
    void Leeren();
    // The row of an ISO value; -1 with zeile unchanged on an empty table.
    [[nodiscard]] int ZeileFuerIso(int iso, int* zeile) const;
    void SetzeAuswahl(int spalte, int abgeschaltet);
    // The selected column's cell of the ISO value's row; unchanged when the
    // table is switched off, empty, or the selection lies outside.
    int VarianteFuerIso(int iso, int* variante) const;
    int HoleWert(int zeile, int spalte, int* out) const;
    int SetzeWert(int zeile, int spalte, int wert);

    char Name[kNameGroesse] = {};
    int32_t PrmId = 0;
    int32_t AnzahlIso = 0;
    int32_t AnzahlStaerken = 0;
    std::vector<int32_t> IsoWerte;
    // Row by row: the cell of row r and column s is r * AnzahlStaerken + s.
    std::vector<int32_t> Varianten;
    int32_t StaerkeAuswahl = 0;
    int32_t Abgeschaltet = 0;
    int32_t Modul = 0;
};
