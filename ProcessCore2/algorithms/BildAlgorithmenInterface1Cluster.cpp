// Thresholds, clustering, extrema, maxima and region search.

#include "BildAlgorithmenInterface1.h"

#include "BandRunner.h"
#include "BereichsSuche.h"
#include "ClusterKernel.h"
#include "GrauwertArithmetik.h"
#include "MaximumSuche000.h"
#include "MinimaClusterVereinigung000.h"
#include "PixelClusterung000.h"
#include "Schwellwerte.h"
#include "TropfenClusterung000.h"

#include <algorithm>
#include <cstddef>
#include <new>
#include <vector>

// Works in place and answers 0 or the band runner's code. A negative tief or hoch means that
// samples on that side keep their value; the last parameter is ignored.
int BildAlgorithmenInterface1::Schwellwert(int schwelle, int tief, int hoch, CI2Matrix* bild, int)
{
    if (!bild || !bild->data || bild->Pixels() == 0)
        return 0;
    // Widened before it is multiplied by a row number, so that the sample index of a large image
    // does not overflow int.
    const std::size_t breite = std::size_t(bild->columns);
    // Each sample is decided from its own value alone, so the bands need no neighbouring rows and
    // can write into the shared image.
    if (const int code = BandRunner{bild->rows, 64, 0}.Run([&](int first, int end) {
        for (std::size_t i = std::size_t(first) * breite; i < std::size_t(end) * breite; ++i) {
            // A sample equal to the threshold counts as high. With schwelle 100, tief 0 and hoch
            // -1, a 99 becomes 0 and a 100 stays 100. Values above 65535 keep only their low 16
            // bits.
            const int wert = bild->data[i] >= schwelle ? hoch : tief;
            if (wert >= 0)
                bild->data[i] = uint16_t(wert);
        }
        return 0;
    }))
        return code;
    return 0;
}

// The threshold kernels answer 0, or refuse flags they cannot take and leave
// the image or list as it was: the operations answer 0 whatever they answer.
int BildAlgorithmenInterface1::SchwellwertRGB(int schwelle, int tief, int hoch, C3I2Matrizen* bild)
{
    if (bild)
        static_cast<void>(RGBSchwellwertSetzen(schwelle, tief, hoch, *bild));
    return 0;
}

int BildAlgorithmenInterface1::SchwellwertBand(int unten, int oben, int wertUnter, int wertIn, int wertUeber,
                                               CI2Matrix* bild)
{
    // A null image is skipped and answered with 0, the same answer as after a run.
    if (bild)
        static_cast<void>(BandSchwellwertSetzen(unten, oben, wertUnter, wertIn, wertUeber, *bild));
    return 0;
}

int BildAlgorithmenInterface1::ClusterungNachMethode(int schwelle, CI2Matrix* ein, CI2Matrix* labels, int methode)
{
    if (!ein || !labels)
        return 0;
    if (methode == 1) {
        // The drop clustering's minimum filter throws 7 for an image too
        // small for its 3 x 3 window; the operation answers it.
        try {
            TropfenClusterung000 tropfen;
            return tropfen.Clusterung(std::max(schwelle, gwMax), ein, labels);
        } catch (int code) {
            // Only thrown int codes are turned into an answer; an exception of another type, such
            // as std::bad_alloc, still reaches the caller.
            return code;
        }
    }
    PixelClusterung000 pixel;
    // Value 0 of block 1200 sets the size of the tables. Below 2 InitTabellen is not called and
    // the object keeps the tables it was built with.
    const int tabelle = bloecke[BlockIndex(1200)].iWerte[0];
    if (tabelle >= 2)
        pixel.InitTabellen(tabelle);
    // Tables of no capacity are left only where memory for them ran out; the
    // clustering would refuse and leave the labels unwritten, which a caller
    // would read as clusters.
    if (pixel.kapazitaet == 0)
        throw std::bad_alloc();
    pixel.Clusterung(schwelle, ein, labels);
    return 0;
}

int BildAlgorithmenInterface1::ClusterKonturenBild(const CI2Matrix* labels, CI2Matrix* aus)
{
    if (labels && aus)
        ClusterKonturen(*labels, *aus);
    return 0;
}

int BildAlgorithmenInterface1::MinimaClusterListe(CI2Matrix* bild, CI2Matrix* labels, CPunktWertVektor* liste, int)
{
    if (bild && labels && liste) {
        // Images of different sizes can also give 1, so the sizes are compared after the call to
        // tell the cases apart: only a 1 with equal sizes is answered as 2, everything else as 0.
        MinimaClusterVereinigung000 vereinigung;
        // With images of one size, 1 says the minima could not be had:
        // memory ran out, and the list holds the zeros the failure writes.
        if (vereinigung.MinimaListe(bild, labels, liste) == 1 && bild->rows == labels->rows &&
            bild->columns == labels->columns)
            return 2;
    }
    return 0;
}

int BildAlgorithmenInterface1::ClusterMinimaListe(const CI2Matrix* werte, const CI2Matrix* labels,
                                                  CPunktWertVektor* liste)
{
    if (werte && labels && liste)
        ClusterMinima(*werte, *labels, *liste);
    return 0;
}

int BildAlgorithmenInterface1::MinimaClusterVereinigungBild(CI2Matrix* bild, int n, CI2Matrix* labels, int* anzahl,
                                                            CI2Matrix* aus, int)
{
    if (!bild || !labels || !anzahl || !aus)
        return 0;
    MinimaClusterVereinigung000 vereinigung;
    // Must be set before Vereinigung runs. It is value 1 of block 1200; value 0 of the same block
    // belongs to the tables in ClusterungNachMethode.
    vereinigung.schwelle = bloecke[BlockIndex(1200)].iWerte[1];
    // The class's own code is passed on here, unlike in the list operations above.
    return vereinigung.Vereinigung(n, bild, labels, anzahl, aus);
}

int BildAlgorithmenInterface1::ExtremaRichtungen(int richtungen, int kombination, int minimum, int maximum,
                                                 const CI2Matrix* ein, CI2Matrix* aus)
{
    if (!ein || !aus)
        return 0;
    // richtungen is a mask of four bits. 0 selects no direction and anything above 15 or below 0
    // is no valid mask: the target is then cleared, and the answer is still 0.
    if (richtungen < 1 || richtungen > 15) {
        if (aus->data)
            std::fill(aus->data, aus->data + aus->Pixels(), uint16_t(0));
        return 0;
    }
    using Kernel = int (*)(int, int, const CI2Matrix&, CI2Matrix&);
    // The position in this table is the bit number: bit 0 rows, bit 1 columns, bit 2 diagonal, bit
    // 3 antidiagonal. Reordering it would change what callers' masks mean.
    const Kernel kernel[4] = {ExtremaZeilen, ExtremaSpalten, ExtremaDiagonal, ExtremaAntidiagonal};
    bool erste = true;
    for (int b = 0; b < 4; ++b) {
        if (!(richtungen & (1 << b)))
            continue;
        // The first selected direction writes straight into aus, so the combination below starts
        // from a result and not from what aus held before. With mask 5, rows go into aus, and the
        // diagonal is then combined with them.
        if (erste) {
            kernel[b](minimum, maximum, *ein, *aus);
            erste = false;
            continue;
        }
        // A fresh zeroed image for each further direction, so nothing of an earlier direction can
        // leak into this one.
        std::vector<uint16_t> arbeit(ein->Pixels());
        CI2Matrix w{ein->rows, ein->columns, arbeit.data()};
        kernel[b](minimum, maximum, *ein, w);
        // kombination 1 joins the directions with OR; any other value uses AND.
        if (kombination == 1)
            BildOderPixelweise(&w, aus);
        else
            BildUndPixelweise(&w, aus);
    }
    return 0;
}

int BildAlgorithmenInterface1::MaximaListe(int radius, const CI2Matrix* bild, CPunktWertVektor* liste, int)
{
    if (bild && liste) {
        // There is no catch here, so a thrown refusal leaves this operation as an exception, where
        // the drop clustering above answers it as a code.
        MaximumSuche000 suche;
        static_cast<void>(suche.FindeMaxima(radius, bild, liste));  // refusals are thrown; it answers 1
    }
    return 0;
}

int BildAlgorithmenInterface1::MaximaBild(int radius, const CI2Matrix* ein, CI2Matrix* aus, int)
{
    // Null images are skipped and answered with 0 before any search object is made.
    if (ein && aus) {
        MaximumSuche000 suche;
        static_cast<void>(suche.MarkiereMaxima(radius, ein, aus));  // refusals are thrown; it answers 1
    }
    return 0;
}

int BildAlgorithmenInterface1::PunkteSchwellwert(int schwelle, int unterFlag, int ueberFlag, const CI2Matrix* bild,
                                                 CPunktWertVektor* liste)
{
    if (!bild || !liste)
        return 0;
    // capacity is passed along with the raw entries so that the kernel knows how many points fit;
    // the list keeps ownership, and count is written through the pointer.
    static_cast<void>(SchwellwertPunkteSammeln(schwelle, unterFlag, ueberFlag, *bild, liste->capacity, &liste->count,
                                               liste->entries.get()));
    // The image size is stored with the points, columns first and rows second, whatever the kernel
    // answered.
    liste->setting1 = bild->columns;
    liste->setting2 = bild->rows;
    return 0;
}

int BildAlgorithmenInterface1::PunkteSchwellwertRGB(int schwelle, int unterFlag, int ueberFlag,
                                                    const C3I2Matrizen* bild, CPunktWertVektor* liste)
{
    if (!bild || !liste)
        return 0;
    static_cast<void>(RGBSchwellwertPunkteSammeln(schwelle, unterFlag, ueberFlag, *bild, liste->capacity, &liste->count,
                                                  liste->entries.get()));
    // Same order as in PunkteSchwellwert, so a reader of the list need not know which of the two
    // filled it.
    liste->setting1 = bild->columns;
    liste->setting2 = bild->rows;
    return 0;
}

int BildAlgorithmenInterface1::BereichsSucheNachTyp(int unten, int oben, int breite, int hoehe, const int* saat,
                                                    const CI2Matrix* bild, CBereich* bereich, int typ)
{
    if (!saat || !bild || !bereich)
        return 0;
    int code = 0;
    // Only type 3 uses breite and hoehe; the others ignore them, and unknown types run
    // BereichsSuche0.
    switch (typ) {
    case 1:
        code = BereichsSuche1(unten, oben, saat, *bild, *bereich);
        break;
    case 2:
        code = BereichsSuche2(unten, oben, saat, *bild, *bereich);
        break;
    case 3:
        code = BereichsSuche3(unten, oben, breite, hoehe, saat, *bild, *bereich);
        break;
    default:
        code = BereichsSuche0(unten, oben, saat, *bild, *bereich);
        break;
    }
    // The searches' codes are reduced to 0 or 1: a 7 and a -2 both become 1. Null arguments also
    // answer 0, so 0 alone does not show that a search ran.
    return code != 0 ? 1 : 0;
}
