#include "RalixFarbmanagementInterface1.h"

#include "ColorCheckerFunktionen001.h"
#include "DMatrix.h"
#include "FarbmatrixSchaetzung.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace {

constexpr int kGroessteNummer = 78;

enum class Fit { Gleich, LabGewicht, LabFit, Nachgewichtet };

// The fit a calibration number selects for the forward models.
Fit FitDerNummer(int nummer)
{
    if ((nummer >= 0 && nummer <= 35) || (nummer >= 54 && nummer <= 59)) {
        switch (nummer % 3) {
        case 1: return Fit::LabGewicht;
        case 2: return Fit::LabFit;
        default: return Fit::Gleich;
        }
    }
    if ((nummer >= 60 && nummer <= 71) || nummer == 77 || nummer == 78)
        return Fit::Nachgewichtet;
    return Fit::Gleich;
}

// Numbers 36 to 53 and 72 to 76 name no model of their own; they fit the
// plain three-term model.
[[nodiscard]] int ModellNummer(int nummer)
{
    if ((nummer >= 36 && nummer <= 53) || (nummer >= 72 && nummer <= 76))
        return 0;
    return nummer;
}

int Passe(KalibriereKoeffModell000& m, Fit fit, const FarbTripelVektor& rgb, const FarbTripelVektor& ziel,
          CIE_XYZ& weiss, const IVektor& maske, DMatrix& koeff, FarbTripelVektor& fehler)
{
    switch (fit) {
    case Fit::LabGewicht: return m.KalibriereLabGewichtMaske(rgb, ziel, weiss, maske, koeff, fehler);
    case Fit::LabFit: return m.KalibriereLabFitMaske(rgb, ziel, weiss, maske, koeff, fehler);
    case Fit::Nachgewichtet: return m.KalibriereNachgewichtetMaske(rgb, ziel, weiss, maske, koeff, fehler);
    default: return m.KalibriereGleichMaske(rgb, ziel, weiss, maske, koeff, fehler);
    }
}

[[nodiscard]] bool Positiv(const FarbTripel& t)
{
    return t.v[0] > 0.0 && t.v[1] > 0.0 && t.v[2] > 0.0;
}

// A caller's error list, filled aside and handed over when the fit is
// through.
struct Fehlerliste {
    explicit Fehlerliste(FarbTripelVektor* z) : ziel(z)
    {
        if (ziel) {
            liste.eintraege = ziel->eintraege;
            liste.anzahl = ziel->anzahl;
        }
    }
    void Uebergeben() noexcept
    {
        if (ziel) {
            ziel->eintraege.swap(liste.eintraege);
            std::swap(ziel->anzahl, liste.anzahl);
        }
    }
    FarbTripelVektor* ziel;
    FarbTripelVektor liste{0};
};

} // namespace

int RalixFarbmanagementInterface1::Kalibriere(FarbTripelVektor& fehler, FarbTripelVektor* fehler2)
{
    return Ganz([&]() -> int {
        const int n = XYZVektor.anzahl;
        // A fit over nothing, or over lists whose patches do not pair up, would
        // hand on matrices that only look calibrated; a reference patch without
        // a positive component cannot normalise the chart.
        if (n < 1 || RGBVektor.anzahl != n)
            return -1;
        const FarbTripel rf = RGBVektor.Wert(Referenzfeld);
        const FarbTripel xf = XYZVektor.Wert(Referenzfeld);
        if (!Positiv(rf) || !Positiv(xf))
            return -1;

        NummerKalibrierung = NummerModell = NummerInvers = KalibrierNummer;
        ReferenzfeldRGB = Sensor_RGB(rf.v[0], rf.v[1], rf.v[2]);
        ReferenzfeldXYZ = CIE_XYZ(xf.v[0], xf.v[1], xf.v[2]);

        FarbTripelVektor rgbN(0);
        RGBVektor.WeissNormierung(Referenzfeld, rgbN);

        IVektor gemerkt(0);
        static_cast<void>(gemerkt.Assign(Maske));  // throws when it cannot allocate
        if (Maske.length == rgbN.anzahl) {
            IVektor hell(0);
            // Cannot fail.
            static_cast<void>(MaskeAusSchwelle(rgbN, hell,
                                               FarbTripel(MaskenGewichte.R, MaskenGewichte.G, MaskenGewichte.B),
                                               Maske.length));
            for (int i = 0; i < Maske.length && i < hell.length; ++i)
                if (hell.data[std::size_t(i)] == 1)
                    Maske.data[std::size_t(i)] = 1;
        }

        Zielweiss = ZielweissGesetzt;
        FarbTripelVektor xyzW(0);
        XYZVektor.SkaliereMitTripel(FarbTripel(Zielweiss.X / xf.v[0], Zielweiss.Y / xf.v[1], Zielweiss.Z / xf.v[2]),
                                    xyzW);

        // The new model is fitted aside and replaces the old one only with
        // the chain it belongs to.
        std::unique_ptr<KalibriereKoeffModell000> modell = ErzeugeKalibriereKoeffModell(ModellNummer(KalibrierNummer));
        modell->WeissIndex = Referenzfeld;
        static_cast<void>(ModellMatrix.Resize(3, modell->Erweiterung->AnzahlTerme));  // throws when it cannot allocate

        Fehlerliste f1(&fehler), f2(fehler2);
        FarbTripelVektor& zweite = fehler2 ? f2.liste : f1.liste;
        const Fit fit = FitDerNummer(KalibrierNummer);
        {
            FarbTripelVektor xyz(0), rgb(0);
            XYZVektor.KopiereIn(xyz);
            RGBVektor.KopiereIn(rgb);
            // The fit answers 1 whatever it fits.
            static_cast<void>(modell->KalibriereGleichMaske(xyz, rgb, Kameraweiss, Maske, InversMatrix, f1.liste));
        }
        Passe(*modell, fit, RGBVektor, XYZVektor, Kameraweiss, Maske, ModellMatrix, f1.liste);
        Passe(*modell, fit, rgbN, xyzW, Kameraweiss, Maske, WeissModellMatrix, zweite);

        Maske = std::move(gemerkt);

        const FarbTripel& r = rgbN.Wert(Referenzfeld);
        ReferenzRGB = Sensor_RGB(r.v[0], r.v[1], r.v[2]);
        const FarbTripel& z = xyzW.Wert(Referenzfeld);
        Zweitweiss = CIE_XYZ(z.v[0], z.v[1], z.v[2]);
        const int code = AktualisiereMatrizen();
        Modell = std::move(modell);
        f1.Uebergeben();
        f2.Uebergeben();
        return code;
    });
}

int RalixFarbmanagementInterface1::KalibriereAusBild(int nummer, const CI2Matrix& raw, FarbTripelVektor& fehler,
                                                     FarbTripelVektor* fehler2)
{
    return Ganz([&]() -> int {
        if (nummer > kGroessteNummer)
            return -1;
        KalibrierNummer = nummer;
        RGBVektor.Init(XYZVektor.anzahl);
        RauschVektor.Init(XYZVektor.anzahl);
        // A search that measures nothing leaves the list empty, which the
        // calibration refuses.
        if (Suchverfahren == 1)
            static_cast<void>(SucheFarbtabelle(raw, RGBVektor, RauschVektor));
        else
            static_cast<void>(SucheFarbtafel(raw, RGBVektor, RauschVektor));
        if (Tafeltyp == 1)
            static_cast<void>(XYZVektor.KanalMatrixAbgleich12x20(RGBVektor));  // a short list stays as it is
        else if (Tafeltyp == 2)
            static_cast<void>(XYZVektor.KanalMatrixAbgleich10x14(RGBVektor));  // as above
        return Kalibriere(fehler, fehler2);
    });
}

int RalixFarbmanagementInterface1::KalibriereAusRGBListe(int nummer, const FarbTripelVektor& rgb,
                                                         FarbTripelVektor& fehler, FarbTripelVektor* fehler2)
{
    return Ganz([&]() -> int {
        if (nummer > kGroessteNummer)
            return -1;
        KalibrierNummer = nummer;
        rgb.KopiereIn(RGBVektor);
        if (Tafeltyp == 1)
            static_cast<void>(XYZVektor.KanalMatrixAbgleich12x20(RGBVektor));  // a short list stays as it is
        else if (Tafeltyp == 2)
            static_cast<void>(XYZVektor.KanalMatrixAbgleich10x14(RGBVektor));  // as above
        return Kalibriere(fehler, fehler2);
    });
}

int RalixFarbmanagementInterface1::KalibriereAusSpektren(int nummer, FarbTripelVektor& fehler,
                                                         FarbTripelVektor* fehler2)
{
    return Ganz([&]() -> int {
        if (nummer > kGroessteNummer)
            return -1;
        KalibrierNummer = nummer;
        // Failures are thrown to the outer call, which restores the object.
        static_cast<void>(BerechneSpektraleVektoren());
        static_cast<void>(MaskeAusBereich());
        return Kalibriere(fehler, fehler2);
    });
}

int RalixFarbmanagementInterface1::BerechneSpektraleVektoren()
{
    return Ganz([&]() -> int {
        BerechneXYZVektor();
        BerechneRGBVektor(1);
        MaskenVon = MaskenBis = 0;
        // Every patch starts out in use.
        static_cast<void>(Maske.Resize(XYZVektor.anzahl));  // throws when it cannot allocate
        std::fill(Maske.data.begin(), Maske.data.end(), 0);
        return 0;
    });
}

int RalixFarbmanagementInterface1::KalibriereSpektral(int modus, FarbTripelVektor& fehler)
{
    return Ganz([&]() -> int {
        if (modus < 0 || modus > 2)
            return -1;
        SpektralModus = modus;
        int ergebnis = 0;
        std::unique_ptr<KalibriereKoeffModell000> modell;
        Fehlerliste f(&fehler);
        if (modus == 1) {
            Referenzfeld = 0;
            RGBSpektrum.GleitenderMittelwert(RGBVektor);
            Normspektralwerte.GleitenderMittelwert(XYZVektor);
            ergebnis = Kalibriere(fehler, nullptr);
        } else {
            modell = std::make_unique<KalibriereKoeffModell002>();
            KalibrierNummer = 0;
            // The chain hands the 3 x 3 estimate on with the number it belongs
            // to, so no transformation evaluates it with a longer term set.
            NummerKalibrierung = KalibrierNummer;
            // Throws when it cannot allocate.
            static_cast<void>(WeissModellMatrix.Resize(3, modell->Erweiterung->AnzahlTerme));
            FarbTripelVektor rgb(0), xyz(0);
            // Failures are thrown; a list without a positive maximum stays as it is.
            static_cast<void>(LichtRGBProdukte(rgb));
            LichtXYZProdukte(xyz);
            if (modus == 0)
                static_cast<void>(NormiereKanalweise(rgb));
            else
                static_cast<void>(NormiereGlobal(rgb));
            FarbmatrixSchaetzung schaetzung;
            schaetzung.Berechne(rgb, xyz, ReferenzRGB, Kameraweiss, WeissModellMatrix, f.liste);
        }
        AktualisiereMatrizen();
        if (modell) {
            Modell = std::move(modell);
            f.Uebergeben();
        }
        return ergebnis;
    });
}

int RalixFarbmanagementInterface1::ErzeugeModell(int nummer)
{
    KalibrierNummer = nummer;
    Modell = ErzeugeKalibriereKoeffModell(ModellNummer(nummer));
    return nummer;
}

// ---- the patch mask ----

int RalixFarbmanagementInterface1::MaskeAusBereich()
{
    return Ganz([&]() -> int {
        std::fill(Maske.data.begin(), Maske.data.end(), 0);
        const int bis = std::min(MaskenBis, Maske.length);
        for (int i = std::max(MaskenVon, 0); i < bis; ++i)
            Maske.data[std::size_t(i)] = 1;
        return 0;
    });
}

int RalixFarbmanagementInterface1::SetzeMaske(const IVektor& maske)
{
    return Ganz([&]() -> int {
        static_cast<void>(Maske.Assign(maske));  // throws when it cannot allocate
        return 0;
    });
}

int RalixFarbmanagementInterface1::SetzeMaskenBereich(int von, int bis)
{
    MaskenVon = von;
    MaskenBis = bis;
    return MaskeAusBereich();
}

int RalixFarbmanagementInterface1::HoleMaske(IVektor& maske)
{
    return Ganz([&]() -> int {
        static_cast<void>(maske.Assign(Maske));  // throws when it cannot allocate
        return 0;
    });
}

int RalixFarbmanagementInterface1::HoleMaskenBereich(int* von, int* bis)
{
    if (von)
        *von = MaskenVon;
    if (bis)
        *bis = MaskenBis;
    return 0;
}

int RalixFarbmanagementInterface1::HoleMaskeMitKennung(IVektor& maske, int* kennung)
{
    return Ganz([&]() -> int {
        static_cast<void>(maske.Assign(Maske));  // throws when it cannot allocate
        if (kennung)
            *kennung = TafelKennung;
        return 0;
    });
}

int RalixFarbmanagementInterface1::SetzeMaskenGewichte(const Sensor_RGB& gewichte)
{
    MaskenGewichte = gewichte;
    return 0;
}

int RalixFarbmanagementInterface1::HoleMaskenGewichte(Sensor_RGB& gewichte)
{
    gewichte = MaskenGewichte;
    return 0;
}
