// The development facade's tone tables: its operations hand the image
// correction block's settings and the working image's black level to the
// table builder (ToneTables.cpp).

#include "BildEntwicklungInterface1.h"

#include "BildAlgorithmenInterface1.h"

namespace {

// Reads the blocks anew at each call, so the tables follow the values as they stand at that
// moment. The black level can move during a run: ProcessingScan sets it back before each mosaic's
// list and leaves the rounded mean of the results in BildInOutInt[0].
LutEinstellungen Einstellungen(const BildEntwicklungInterface1& be)
{
    return LutEinstellungen::Aus(be.BildKorrekturInt, be.BildKorrekturDouble, be.BildInOutInt[0]);
}

}  // namespace

int BildEntwicklungInterface1::HoleAusgabeLut(int room, int* anzahl, int* werte)
{
    // The algorithm object is dereferenced and must exist by now, while the time log goes as a
    // plain pointer, which is null when there is no log.
    return Luts.HoleAusgabeLut(Einstellungen(*this), *BildAlgorithmen, Zeitprotokoll.get(), room, anzahl, werte);
}

int BildEntwicklungInterface1::HoleAusgabeLuts(int room, int* anzahl, int* lut, int* ausgabe, int* lut3, int* tonKurve)
{
    return Luts.HoleAusgabeLuts(Einstellungen(*this), *BildAlgorithmen, Zeitprotokoll.get(), room, anzahl, lut, ausgabe,
                                lut3, tonKurve);
}

int BildEntwicklungInterface1::HoleLutZeiger(uint16_t** ausgabe, uint16_t** invers, int* groesse)
{
    // No settings go along here, so this call does not tell the builder of a block changed since
    // the last one that did.
    return Luts.HoleLutZeiger(ausgabe, invers, groesse);
}

int BildEntwicklungInterface1::HoleGamutLut(int room, int* anzahl, int* werte)
{
    return Luts.HoleGamutLut(Einstellungen(*this), *BildAlgorithmen, Zeitprotokoll.get(), room, anzahl, werte);
}

int BildEntwicklungInterface1::SetzeI1Lut(int maximum, const uint16_t* werte)
{
    return Luts.SetzeI1Lut(maximum, werte);
}

int BildEntwicklungInterface1::HoleI1Lut(int* maximum, uint16_t* werte)
{
    return Luts.HoleI1Lut(maximum, werte);
}

int BildEntwicklungInterface1::ErzeugeLut2()
{
    return Luts.ErzeugeLut2(Einstellungen(*this), *BildAlgorithmen);
}

int BildEntwicklungInterface1::BaueLutKette()
{
    return Luts.BaueLutKette(Einstellungen(*this), *BildAlgorithmen);
}

int BildEntwicklungInterface1::ErzeugeLut()
{
    return Luts.ErzeugeLut(Einstellungen(*this), *BildAlgorithmen);
}

int BildEntwicklungInterface1::ErzeugeLut3()
{
    return Luts.ErzeugeLut3(Einstellungen(*this), *BildAlgorithmen);
}

int BildEntwicklungInterface1::ErzeugeLut4()
{
    return Luts.ErzeugeLut4(Einstellungen(*this), *BildAlgorithmen);
}

// NachCI1, and NachRgb and Schnell for 8-bit input, call this after Start has loaded the chosen
// block 4000 and before their lists run. They end the run with any answer other than 0.
int BildEntwicklungInterface1::UpdateLuts()
{
    return Luts.UpdateLuts(Einstellungen(*this), *BildAlgorithmen, Zeitprotokoll.get());
}

int BildEntwicklungInterface1::UpdateLutCG()
{
    return Luts.UpdateLutCG(Einstellungen(*this), *BildAlgorithmen, Zeitprotokoll.get());
}
