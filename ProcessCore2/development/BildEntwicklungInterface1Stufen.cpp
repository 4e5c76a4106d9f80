// Stage images, the blend of stage images 2 and 3, and the caller's defect
// list adapted to the image type and region of the frame.

#include "BildEntwicklungInterface1.h"
#include "BildEntwicklungStufenIntern.h"

#include "BildAlgorithmenInterface1.h"
#include "RalixInterpolationsInterface1.h"

#include <new>
#include <utility>

using namespace bildentwicklung;

int BildEntwicklungInterface1::SetzeDefektVorlage(CBlemishPixel2* liste)
{
    // The binning lookups only read the type's settings and answer 0.
    static_cast<void>(BildTypBinningCode(1, &DefektBinning));
    DefektVorlage = liste;
    DefektListeBereit = false;
    // A template of the list's size is merged only when the list was made
    // for another type; a handed-over one must be merged in any case.
    // Forgetting the description cannot fail.
    static_cast<void>(DefektBeschreibungVerwerfen());
    return 0;
}

int BildEntwicklungInterface1::HoleDefektVorlage(CBlemishPixel2** liste)
{
    if (liste)
        *liste = DefektVorlage;
    return 0;
}

int BildEntwicklungInterface1::HoleDefektListe(CBlemishPixel2** liste)
{
    if (liste)
        *liste = &BlemishPixel;
    return 0;
}

int BildEntwicklungInterface1::DefektListeAnpassen(const int* groesse, int, int)
{
    if (!DefektVorlage || !groesse) {
        DefektListeBereit = false;
        return 0;
    }
    const int typ = TypAusBeschreibung();
    bool bereichNeu = false, typNeu = false;
    // The change checks only set their flags and answer 0.
    static_cast<void>(DefektBereichGeaendert(&bereichNeu, groesse));
    static_cast<void>(DefektBildTypGeaendert(&typNeu, typ));
    if (DefektListeBereit && !bereichNeu && !typNeu)
        return 0;
    DefektListeBereit = false;

    if (typ == 1) {
        // In raw geometry the list stays the sensor's; the correction applies
        // it at the region's offset.
        BildKorrekturInt[5] = BildInOutInt[6];
        BildKorrekturInt[6] = BildInOutInt[7];
        if (DefektBeschreibung.Int[8] != 1 || DefektVorlage->rows != BlemishPixel.rows ||
            DefektVorlage->columns != BlemishPixel.columns) {
            BlemishPixel.Leeren();
            BlemishPixel.rows = DefektVorlage->rows;
            BlemishPixel.columns = DefektVorlage->columns;
            if (BlemishPixel.Hinzufuegen(DefektVorlage) < 0)
                return 6;
        }
        DefektBeschreibung = AktuelleBeschreibung();
    } else {
        std::copy(std::begin(BildInOutInt), std::end(BildInOutInt), BildInOut2Int);
        std::copy(std::begin(BildInOutDouble), std::end(BildInOutDouble), BildInOut2Double);
        BildKorrekturInt[5] = 0;
        BildKorrekturInt[6] = 0;
        // The defects are painted into a mask of the sensor, the mask goes
        // through the read-out's conversion, and the search finds them again
        // in the geometry of the frame.
        OwnedI2Matrix maske, umgewandelt, bereich;
        if (BildAnlegen(maske.get(), DefektVorlage->rows, DefektVorlage->columns) != 0)
            return 6;
        // The mask was just made: the fill cannot fail.
        static_cast<void>(BildAlgorithmen->BildKonstantSetzen(0, maske.get(), 0));
        DefektVorlage->DefekteMarkieren(*maske, 1024, 1024, 1024, 1024, 0);
        if (Umgewandelt(typ, maske.get(), umgewandelt.get()) != 0)
            return 6;
        maske.Freigeben();
        if (BildAnlegen(bereich.get(), groesse[0], groesse[1]) != 0)
            return 6;
        BereichAusschneiden(umgewandelt.get(), bereich.get());
        umgewandelt.Freigeben();
        // Memory running out leaves the list with what was found so far,
        // which must not be taken as the frame's defects. A region too small
        // for a step is searched as far as it goes, as before.
        if (Interpolation->BlemishSuchen(12, bereich.get(), &BlemishPixel) == 2)
            return 6;
        std::copy(std::begin(BildInOut2Int), std::end(BildInOut2Int), DefektBeschreibung.Int);
        std::copy(std::begin(BildInOut2Double), std::end(BildInOut2Double), DefektBeschreibung.Double);
    }
    DefektListeBereit = true;
    DefektBeschreibung.Int[8] = typ;
    // The binning lookups only read the type's settings and answer 0.
    static_cast<void>(BildTypBinningCode(typ, &DefektBinning));
    return 0;
}

int BildEntwicklungInterface1::StufenBildSetzen(int stufe, const CI2Matrix* bild, bool kopieren)
{
    GehaltenesBild& ziel = stufe == 1 ? BildStufe1 : stufe == 2 ? BildStufe2 : BildStufe3;
    BildBeschreibung& d = stufe == 1 ? BildStufe1Beschreibung : stufe == 2 ? BildStufe2Beschreibung
                                                                          : BildStufe3Beschreibung;
    int32_t& binning = stufe == 1 ? BildStufe1Binning : stufe == 2 ? BildStufe2Binning : BildStufe3Binning;
    bool& offen = stufe == 1 ? BildStufe1Offen : stufe == 2 ? BildStufe2Offen : BildStufe3Offen;
    d = ReferenzBeschreibung();
    offen = d.Int[2] <= 0;
    d.Int[8] = 1;
    // The binning lookups only read the type's settings and answer 0.
    static_cast<void>(BildTypBinningCode(1, &binning));
    const int e = BildHalten(ziel, bild, kopieren);
    StufenBildBereit = false;
    if (e == 0)
        // Forgetting the stage image cannot fail.
        static_cast<void>(StufenBildVerwerfen());
    return e;
}

BildEntwicklungInterface1::BildBeschreibung BildEntwicklungInterface1::ReferenzBeschreibung() const
{
    return BeschreibungEntwickelt ? AufruferBeschreibung : AktuelleBeschreibung();
}

void BildEntwicklungInterface1::EntwicklungBeginnt()
{
    if (!BeschreibungEntwickelt)
        AufruferBeschreibung = AktuelleBeschreibung();
    BeschreibungEntwickelt = true;
}

void BildEntwicklungInterface1::BeschreibungGesetzt()
{
    BeschreibungEntwickelt = false;
    if (BildInOutInt[2] <= 0)
        return;
    BildBeschreibung d = AktuelleBeschreibung();
    d.Int[8] = 1;
    bool stufen = false;
    for (auto [offen, beschreibung] : {std::pair{&BildStufe1Offen, &BildStufe1Beschreibung},
                                       std::pair{&BildStufe2Offen, &BildStufe2Beschreibung},
                                       std::pair{&BildStufe3Offen, &BildStufe3Beschreibung}})
        if (*offen) {
            *beschreibung = d;
            *offen = false;
            stufen = true;
        }
    if (stufen) {
        StufenBildBereit = false;
        // Forgetting the stage image and the white reference cannot fail.
        static_cast<void>(StufenBildVerwerfen());
    }
    if (WeissBildOffen) {
        WeissBildBeschreibung = d;
        WeissBildOffen = false;
        WeissReferenzBereit = false;
        static_cast<void>(WeissReferenzVerwerfen());
    }
}

int BildEntwicklungInterface1::SetzeBildStufe1(const CI2Matrix* bild, bool kopieren, int)
{
    return StufenBildSetzen(1, bild, kopieren);
}

int BildEntwicklungInterface1::SetzeBildStufe2(const CI2Matrix* bild, bool kopieren, int)
{
    return StufenBildSetzen(2, bild, kopieren);
}

int BildEntwicklungInterface1::SetzeBildStufe3(const CI2Matrix* bild, bool kopieren, int)
{
    return StufenBildSetzen(3, bild, kopieren);
}

// ---- change checks ----

int BildEntwicklungInterface1::DefektBildTypGeaendert(bool* geaendert, int typ)
{
    int code = -1;
    // The binning lookups only read the type's settings and answer 0.
    static_cast<void>(BildTypBinningCode(typ, &code));
    if (geaendert)
        *geaendert = typ != DefektBeschreibung.Int[8] || code != DefektBinning;
    return 0;
}

int BildEntwicklungInterface1::DefektBereichGeaendert(bool* geaendert, const int* groesse)
{
    if (geaendert)
        *geaendert = !groesse || groesse[0] != BlemishPixel.rows || groesse[1] != BlemishPixel.columns ||
                     BildInOutInt[7] != DefektBeschreibung.Int[7] || BildInOutInt[6] != DefektBeschreibung.Int[6];
    return 0;
}

int BildEntwicklungInterface1::DefektBeschreibungVerwerfen()
{
    DefektBeschreibung = BildBeschreibung{};
    return 0;
}

int BildEntwicklungInterface1::StufenBildVerwerfen()
{
    StufenBildBeschreibung = BildBeschreibung{};
    return 0;
}

int BildEntwicklungInterface1::StufenBildTypGeaendert(bool* geaendert, int typ)
{
    int code = -1;
    // The binning lookups only read the type's settings and answer 0.
    static_cast<void>(BildTypBinningCode(typ, &code));
    if (geaendert)
        *geaendert = typ != StufenBildBeschreibung.Int[8] || code != StufenBildBinning;
    return 0;
}

int BildEntwicklungInterface1::StufenBildGeaendert(bool* geaendert, bool* wertGeaendert, const int* groesse)
{
    if (geaendert)
        *geaendert = BereichAnders(*StufenBild, StufenBildBeschreibung, groesse);
    if (wertGeaendert)
        *wertGeaendert = BildInOutInt[4] != StufenBildBeschreibung.Int[4];
    return 0;
}

int BildEntwicklungInterface1::BildStufe2Geaendert(bool* geaendert, const int* groesse)
{
    if (geaendert)
        *geaendert = BereichAnders(BildStufe2.bild, BildStufe2Beschreibung, groesse);
    return 0;
}

int BildEntwicklungInterface1::BildStufe1Geaendert(bool* geaendert, const int* groesse)
{
    if (geaendert)
        *geaendert = BereichAnders(BildStufe1.bild, BildStufe1Beschreibung, groesse);
    return 0;
}

// ---- the blended stage image ----

int BildEntwicklungInterface1::MischBildVorbereiten(const int* groesse, int, int)
{
    if (!HatPixel(BildStufe2.bild) || !HatPixel(BildStufe3.bild) || !groesse || BildStufe2Offen || BildStufe3Offen) {
        StufenBildBereit = false;
        return 0;
    }
    const int typ = TypAusBeschreibung();
    bool typNeu = false, neu = false, wertNeu = false;
    // The change checks only set their flags and answer 0.
    static_cast<void>(StufenBildTypGeaendert(&typNeu, typ));
    static_cast<void>(StufenBildGeaendert(&neu, &wertNeu, groesse));
    if (StufenBildBereit && !typNeu && !neu && !wertNeu && BildInOutInt[2] == StufenBildBeschreibung.Int[2])
        return 0;
    StufenBildBereit = false;

    int e = 0;
    OwnedI2Matrix a, b;
    if (typ == 1) {
        Beschreibung6003Setzen(BildStufe2Beschreibung);
        bool bereichNeu = false;
        // The change check only sets its flag and answers 0.
        static_cast<void>(BildStufe2Geaendert(&bereichNeu, groesse));
        if (bereichNeu) {
            e = BildAnlegen(a.get(), groesse[0], groesse[1]);
            if (e == 0)
                e = BildAnlegen(b.get(), groesse[0], groesse[1]);
            if (e == 0) {
                BereichAusschneiden(&BildStufe2.bild, a.get());
                BereichAusschneiden(&BildStufe3.bild, b.get());
                e = BildUeberblenden(a.get(), b.get());
            }
        } else {
            e = BildUeberblenden(&BildStufe2.bild, &BildStufe3.bild);
        }
        // A blend that refused (sizes or maxima differ) leaves no stage image
        // to adapt, and it must not be reported ready.
        if (e == 0 && StufenBildBereit)
            e = WertebereichAnpassen(typ);
    } else {
        OwnedI2Matrix vor2, um2, vor3, um3;
        e = BildTypVorbereiten(typ, BildStufe2Beschreibung.Int, BildStufe2Beschreibung.Double, &BildStufe2.bild,
                               vor2.get());
        if (e == 0)
            e = Umgewandelt(typ, vor2.get(), um2.get());
        vor2.Freigeben();
        if (e == 0)
            e = BildTypVorbereiten(typ, BildStufe3Beschreibung.Int, BildStufe3Beschreibung.Double, &BildStufe3.bild,
                                   vor3.get());
        if (e == 0)
            e = Umgewandelt(typ, vor3.get(), um3.get());
        vor3.Freigeben();
        if (e == 0)
            e = BildAnlegen(a.get(), groesse[0], groesse[1]);
        if (e == 0)
            e = BildAnlegen(b.get(), groesse[0], groesse[1]);
        if (e == 0) {
            BereichAusschneiden(um2.get(), a.get());
            BereichAusschneiden(um3.get(), b.get());
            e = BildUeberblenden(a.get(), b.get());
        }
        if (e == 0 && StufenBildBereit)
            e = WertebereichAnpassen(typ);
        if (e == 0 && StufenBildBereit) {
            CBereich ganz;
            static_cast<void>(ganz.Init(0, 0, StufenBild->columns - 1, StufenBild->rows - 1));  // cannot fail
            // Measuring a whole image that holds pixels cannot fail.
            static_cast<void>(BildAlgorithmen->BereichBildInfo(&ganz, StufenBild.get(), &BildInfo));
        }
    }
    if (e != 0) {
        StufenBildBereit = false;
        // A maximum refused by the range adaptation keeps its own code.
        return e == 2 ? 2 : 6;
    }
    if (StufenBildBereit) {
        StufenBildBeschreibung = AktuelleBeschreibung();
        StufenBildBeschreibung.Int[8] = typ;
        // The binning lookups only read the type's settings and answer 0.
        static_cast<void>(BildTypBinningCode(typ, &StufenBildBinning));
    }
    return 0;
}

int BildEntwicklungInterface1::StufenBildAktualisieren(const int* groesse, int a, int b)
{
    // Both preparations fill the one stage image, and their keep-checks see
    // only the description: an image the other one made is made again.
    const int32_t vorbereitung = BildKorrekturInt[19] != 0 ? 1 : 0;
    if (vorbereitung != StufenBildVorbereitung)
        StufenBildBereit = false;
    StufenBildVorbereitung = vorbereitung;
    if (vorbereitung)
        return BereiteStufenBildVor(groesse);
    return MischBildVorbereiten(groesse, a, b);
}
