/*
 * Smooths a plane twice, takes the absolute difference of both results as detail map and blends
 * the input with the once smoothed image by it. FilterA must run before FilterB, which also weighs
 * by the map FilterA left behind. The rest counts steps and exchanges repetition counts with the
 * parameter record.
 */
#include "RauschfilterLM100.h"

int RauschfilterLM100::FilterA(CI2Matrix* in, CI2Matrix* out, CI2Matrix* work, int threshold, int type1, int size1,
                               int type2, int size2)
{
    Tiefpass(type1, size1, in, out);
    LogSchritt("TP1", type1, size1);
    Tiefpass(type2, size2, out, work);
    LogSchritt("TP2", type2, size2);
    DifferenzBetrag(out, work);
    LogSchritt("BildDifferenzAbsolut", 0, 0);
    if (WichtungsFilterA(in, out, work, threshold) != 0)
        throw 8;  // a plane of another size than the input
    // Only the pointer is kept, so this work plane must stay alive and unchanged until FilterB has
    // used it.
    ersteDetailKarte = work;
    LogSchritt("WichtungsFilterA", threshold, 0);
    return 0;
}

int RauschfilterLM100::FilterB(CI2Matrix* in, CI2Matrix* out, CI2Matrix* work, int thresholdA, int thresholdB,
                               int type3, int size3, int type4, int size4)
{
    Tiefpass(type3, size3, in, out);
    LogSchritt("TP3", type3, size3);
    Tiefpass(type4, size4, out, work);
    LogSchritt("TP4", type4, size4);
    DifferenzBetrag(out, work);
    LogSchritt("BildDifferenzAbsolut", 0, 0);
    if (WichtungsFilterB(in, out, ersteDetailKarte, thresholdA, work, thresholdB) != 0)
        throw 8;  // a plane of another size than the input
    LogSchritt("WichtungsFilterB", thresholdA, thresholdB);
    return 0;
}

int RauschfilterLM200::AnzahlSchritteRGB()
{
    // A count below 1 adds one step for its colour, and green adds two more: counts 0, 2 and 0 for
    // green, red and blue give 3 + 2 + 1 = 6.
    return (anzahlGruen > 0 ? anzahlGruen + 2 : 3) + (anzahlRot < 1 ? 1 : anzahlRot) +
           (anzahlBlau > 0 ? anzahlBlau : 1);
}

int RauschfilterLM200::SetParameter(const RauschfilterLMParameter* p)
{
    if (p != nullptr) {
        anzahlGruen = p->wert[5];
        anzahlRot = p->wert[9];
        anzahlBlau = p->wert[13];
    }
    return 1;
}

int RauschfilterLM200::GetParameter(RauschfilterLMParameter* p)
{
    if (p != nullptr) {
        p->wert[5] = anzahlGruen;
        p->wert[9] = anzahlRot;
        p->wert[13] = anzahlBlau;
    }
    return 1;
}
