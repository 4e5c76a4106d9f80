#pragma once

#include "CI2Matrix.h"

#include <cstdint>
#include <vector>

// A set of pixels of one image that hands them back in raster order: per row
// the range of columns that may hold set pixels, and the range of rows, so
// that taking the next pixel or emptying the set never scans the whole
// bitmap.
class StackBild000 {
public:
    virtual ~StackBild000() = default;

    // 0, or 1 when the bitmap, + 2 and + 4 when a row table cannot be had
    // (everything is released then).
    int Allokieren(int columns, int rows);
    void Leeren();
    void Freigabe();
    void Hinzufuegen(int column, int row);
    [[nodiscard]] bool IstGesetzt(int column, int row) const
    {
        return bitmap[std::size_t(row) * std::size_t(columns) + std::size_t(column)] != 0;
    }
    // The first pixel in raster order, taken out of the set. The set must not
    // be empty.
    void Entnehmen(int* column, int* row);
    // Writes value into values at the index of every set pixel and empties
    // the set; values may be null to empty only.
    void SchreibenUndLeeren(uint16_t* values, int value);
    void ZeilenbereichZuruecksetzen();
    int PixelAnzahl() const { return anzahl; }

    int rows = 0;
    int columns = 0;
    int groesse = 0;
    std::vector<uint8_t> bitmap;
    std::vector<int> zeileErste;
    std::vector<int> zeileLetzte;
    int anzahl = 0;
    int ersteZeile = 0xffff;
    int letzteZeile = -1;

private:
    void ZeileLeeren(int row)
    {
        zeileErste[std::size_t(row)] = 0xffff;
        zeileLetzte[std::size_t(row)] = -1;
    }
};

// Assigns every sample to the basin a drop starting there runs into, when
// the drop always moves to a neighbour that holds the minimum of its 3 x 3
// surroundings; each basin is a cluster, numbered 1, 2, ... in the order in
// which drops first reach it. The frame of the image is raised above every
// sample (the input is changed) and labelled 0.
class TropfenClusterung000 {
public:
    virtual ~TropfenClusterung000() = default;

    // 0; bits 1 and 2 for columns and rows that differ; for allocation
    // failures 1 (the minimum image, or the store of the samples under the
    // frame) plus what each pixel set's Allokieren reported; 1 when the
    // wall would pass 0xffff.
    // Nothing is written to the output on a refusal. Images with fewer than
    // 5 rows or columns throw 7 from the minimum filter; what the filter
    // throws later (2 when it finds no memory) leaves the input as it came.
    int Clusterung(int threshold, CI2Matrix* input, CI2Matrix* output);
    void Tropfen(int column, int row, int* label);
    [[nodiscard]] int RahmenSetzen(CI2Matrix* input);
    void Freigabe();

    CI2Matrix* eingabe = nullptr;
    CI2Matrix* ausgabe = nullptr;
    StackBild000 besucht; // pixels of the current drop
    StackBild000 offen;   // the drop's pixels still to examine
    OwnedI2Matrix minimumBild;
    int schwelle = 0;
    bool mitWand = true;
};
