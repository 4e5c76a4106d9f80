#pragma once

#include "CBereich.h"
#include "CI2Matrix.h"

#include <cstdint>
#include <memory>
#include <vector>

// Noise filter that averages only over flat areas. Every sample is first
// classed flat or detailed by its Sobel gradients weighted by the inverse of
// its own brightness; then a sample in flat surroundings becomes the mean of
// the flat samples of its window, a flat sample among details the mean of
// the flat samples connected to it inside the window, and a detailed sample
// keeps its value. Edges and fine structure stay sharp.
class ZusammenhangsMittelFilter {
public:
    ZusammenhangsMittelFilter();

    void SetParameter(int gwMax, double x, int window, bool ramp, double d);
    // One plane; out has the region's size and output (i, j) belongs to input
    // (top + i, left + j). 0 when out was written; 1, with nothing written,
    // when GwMax is outside 1 .. 65535 or the sizes differ; 2, with nothing
    // written, when memory for the weights or a buffer cannot be had.
    // Windows other than 3, 5 and 7 pass the input through.
    int Filterung(const CBereich_Offset* region, const CI2Matrix* in, CI2Matrix* out);
    // The four colour planes of a raw mosaic one after another; 1 and 2 as
    // above (a buffer refused for a later plane leaves the earlier ones
    // written).
    int FilterungBM(const CBereich_Offset* region, const CI2Matrix* in, CI2Matrix* out);

    int GwMax = 0x3fff;
    int rampe = 0;
    double rampenAnteil = 0.05;
    int fenster = 5;
    double schwelle = 0.01;
    double gewichtsFaktor = 12.5;
    // GwMax + 1 entries, by sample value; shared by the filters built with
    // the same settings, never written once built.
    std::shared_ptr<const std::vector<double>> gewichte;

private:
    int paddedRows = 0;
    int paddedColumns = 0;
    std::vector<uint16_t> paddedEingabe;
    std::vector<uint16_t> paddedErgebnis;
    std::vector<uint16_t> detail;        // M
    std::vector<uint16_t> glattesDetail; // S
    std::vector<uint8_t> flach;          // F

    void GewichteBauen();
    std::shared_ptr<const std::vector<double>> Bauen(int rampenEnde) const;
    int OhneSpeicher() const;
    [[nodiscard]] bool Bereit(const CBereich_Offset* region, const CI2Matrix* in, const CI2Matrix* out) const;
    // Sizes the padded and work buffers: 0, 1 for sizes no buffer can have,
    // 2 when memory runs out.
    [[nodiscard]] int Puffer(int rows, int columns);
    // 0, or 2 when a band found no memory for its row store.
    [[nodiscard]] int Durchlauf();
};
