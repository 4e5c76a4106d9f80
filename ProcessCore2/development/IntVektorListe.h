#pragma once

#include <cstdint>

// A bounded list of ints with a few set-like queries. Every operation
// returns an int; outputs through null pointers are refused with 1, and the
// two searches for a free value give 2 when their flags find no memory.
class IntVektorListe {
public:
    virtual ~IntVektorListe() = default;

    // The first value after start (a start below -1 counts as -1) that is
    // not in the list and lies below n - 1, with n the larger of the largest
    // item + 1 and the item count: 0 with wert that value, 1 with wert =
    // start when there is none.
    [[nodiscard]] virtual int FreierWertNach(int start, int* wert) = 0;
    // The smallest value from 0 up that is not in the list.
    [[nodiscard]] virtual int KleinsterFreierWert(int* wert) = 0;
    // Ascending, in place.
    [[nodiscard]] virtual int Sortieren() = 0;
    // Index of the last item equal to wert, -1 when none.
    [[nodiscard]] virtual int Suche(int* index, int wert) = 0;
    // 1 for a negative index; an index past the items removes nothing.
    virtual int Entfernen(int index) = 0;
    // The largest item, 0 for an empty list.
    [[nodiscard]] virtual int Maximum(int* maximum) = 0;
    // Inserts before the item at index (appends for an index past the
    // items); 1 for a negative index; a full list takes nothing.
    [[nodiscard]] virtual int Einfuegen(int index, int wert) = 0;
    // A full list takes nothing.
    [[nodiscard]] virtual int Anhaengen(int wert) = 0;
};

// The list over the caller's array, which stays the caller's.
class IntVektorListe1 : public IntVektorListe {
public:
    // room and count are cut to what the array can mean: count within
    // 0 .. room, nothing without an array.
    IntVektorListe1(int* werte, int kapazitaet, int anzahl);

    [[nodiscard]] int FreierWertNach(int start, int* wert) override;
    [[nodiscard]] int KleinsterFreierWert(int* wert) override;
    [[nodiscard]] int Sortieren() override;
    int Suche(int* index, int wert) override;
    int Entfernen(int index) override;
    int Maximum(int* maximum) override;
    [[nodiscard]] int Einfuegen(int index, int wert) override;
    [[nodiscard]] int Anhaengen(int wert) override;

    int32_t Kapazitaet = 0;
    int32_t Anzahl = 0;
    int32_t* Werte = nullptr;
};
