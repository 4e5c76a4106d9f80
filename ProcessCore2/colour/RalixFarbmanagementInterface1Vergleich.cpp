/*
 * Draws comparison images of target XYZ values and measured RGB values as grids of patches, in
 * some cases with a list of patch errors. Each public operation works on copies held by an Abseits
 * object, computes its grid from a list length, a chart type or a light range, prepares the lists,
 * and lets an XYZRGBVergleich000 draw them. Ende then hands the result to the caller only on
 * answer 0. Members such as KalibrierNummer and ReferenzfeldXYZ are not covered by that
 * protection, so they are set only after the refusal checks.
 */
#include "RalixFarbmanagementInterface1.h"

#include "ColorCheckerFunktionen001.h"
#include "DMatrix.h"
#include "RGBErweiterungVektor.h"
#include "XYZRGBVergleich000.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

namespace {

// Inclusive upper limit for nummer: 78 is accepted, 79 is refused with -1.
constexpr int kGroessteNummer = 78;

// The comparison layout of `zeilen` patch rows over n entries, bound to the
// planes; none when it would have no patch row or column (the patch sizes
// would divide by zero).
std::unique_ptr<XYZRGBVergleich000> Raster(int zeilen, int spalten, CI2Matrix& r, CI2Matrix& g, CI2Matrix& b)
{
    if (zeilen < 1 || spalten < 1)
        return nullptr;
    auto v = std::make_unique<XYZRGBVergleich000>(zeilen, spalten);
    v->SetzeBilder(r, g, b);
    return v;
}

// The caller's planes and patch errors, drawn aside: an operation draws into
// copies, which replace the caller's only when it answers 0, so that a
// refusal or memory running out part way leaves them as they were.
class Abseits {
public:
    // Starts each copy with the caller's present pixels, because Ende writes whole planes back:
    // patches or borders the drawing does not touch must keep their old content. The error list is
    // copied for the same reason and skipped when the operation has none.
    Abseits(CI2Matrix& r0, CI2Matrix& g0, CI2Matrix& b0, FarbTripelVektor* fehler0)
        : ziel{&r0, &g0, &b0}, zielFehler(fehler0)
    {
        CI2Matrix* kopie[3] = {&r, &g, &b};
        for (int k = 0; k < 3; ++k) {
            const CI2Matrix& z = *ziel[k];
            *kopie[k] = z;
            // A plane without data or with no size gets no storage of its own and keeps the header
            // copied above; Ende skips such a plane when writing back.
            const std::size_t bytes = z.data ? BildBytes(z.rows, z.columns, sizeof(uint16_t)) : 0;
            if (bytes == 0)
                continue;
            eigen[k].Allokieren(z.rows, z.columns);
            std::memcpy(eigen[k]->data, z.data, bytes);
            *kopie[k] = *eigen[k];
        }
        if (zielFehler) {
            fehler.eintraege = zielFehler->eintraege;
            fehler.anzahl = zielFehler->anzahl;
        }
    }
    // Takes the answer of the finished drawing and passes it on. Callers write the drawing as a
    // lambda invoked in the argument, so it has run completely before the check here; any code
    // other than 0 drops the copies.
    int Ende(int code)
    {
        if (code != 0)
            return code;
        const CI2Matrix* kopie[3] = {&r, &g, &b};
        for (int k = 0; k < 3; ++k)
            if (eigen[k]->data)
                std::memcpy(ziel[k]->data, kopie[k]->data,
                            BildBytes(ziel[k]->rows, ziel[k]->columns, sizeof(uint16_t)));
        // Swapping hands over the entries without a second copy of the list; the count has to move
        // along with them.
        if (zielFehler) {
            zielFehler->eintraege.swap(fehler.eintraege);
            std::swap(zielFehler->anzahl, fehler.anzahl);
        }
        return 0;
    }

    // The working planes and error list that an operation must draw into; using the caller's own
    // parameters instead would bypass the protection.
    CI2Matrix r, g, b;
    FarbTripelVektor fehler{0};

private:
    // Points at the caller's planes, which therefore have to outlive this object.
    CI2Matrix* ziel[3];
    FarbTripelVektor* zielFehler;
    // Owns the pixels behind r, g and b, so it has to live as long as they are drawn into.
    OwnedI2Matrix eigen[3];
};

// Whole patch columns for n entries; a remainder is dropped, so 25 entries in 4 rows give 6
// columns and a grid of 24. Fewer than one row gives 0, which the callers refuse, as they do when
// n is smaller than zeilen.
[[nodiscard]] int Spalten(int n, int zeilen)
{
    return zeilen < 1 ? 0 : n / zeilen;
}

void Skaliere(const FarbTripelVektor& liste, double a, double b, double c, FarbTripelVektor& out)
{
    liste.SkaliereMitTripel(FarbTripel(a, b, c), out);
}

// A zero divisor gives 0 instead of infinity, so a white with an empty component turns that
// channel to 0 rather than spreading infinities through the list.
double Quotient(double a, double b)
{
    return b == 0.0 ? 0.0 : a / b;
}

// Patch rows and columns of the chart types.
[[nodiscard]] bool TafelRaster(int typ, int& zeilen, int& spalten)
{
    // For an unknown type the two outputs keep their values and the answer is false; types 4 and 5
    // share one layout.
    switch (typ) {
    case 1: zeilen = 12, spalten = 20; return true;
    case 2: zeilen = 10, spalten = 14; return true;
    case 3: zeilen = 4, spalten = 6; return true;
    case 4:
    case 5: zeilen = 5, spalten = 10; return true;
    case 6: zeilen = 10, spalten = 10; return true;
    default: return false;
    }
}

} // namespace

// Moves the XYZ list from the white Zweitweiss to Zielweiss by one factor per component. With
// Zielweiss.Y = 100 and Zweitweiss.Y = 80 the factor is 1.25, so a Y of 40 becomes 50, and an
// entry equal to Zweitweiss lands on Zielweiss.
void RalixFarbmanagementInterface1::ZielXYZ(FarbTripelVektor& out) const
{
    Skaliere(XYZVektor, Quotient(Zielweiss.X, Zweitweiss.X), Quotient(Zielweiss.Y, Zweitweiss.Y),
             Quotient(Zielweiss.Z, Zweitweiss.Z), out);
}

// Writes the normalised values to out and leaves RGBVektor as measured, so repeated drawings do
// not normalise twice.
void RalixFarbmanagementInterface1::NormiertesRGB(FarbTripelVektor& out) const
{
    RGBVektor.WeissNormierung(Referenzfeld, out);
}

// Draws the stored XYZ entries without any scaling; the columns follow from the list length.
int RalixFarbmanagementInterface1::XYZVektorBild(int zeilen, CI2Matrix& r, CI2Matrix& g, CI2Matrix& b)
{
    return Ganz([&]() -> int {
        Abseits a(r, g, b, nullptr);
        return a.Ende([&]() -> int {
            auto v = Raster(zeilen, Spalten(XYZVektor.anzahl, zeilen), a.r, a.g, a.b);
            if (!v)
                return -1;
            v->ZeichneRGB(XYZVektor);
            return 0;
        }());
    });
}

int RalixFarbmanagementInterface1::RGBVektorBild(int zeilen, CI2Matrix& r, CI2Matrix& g, CI2Matrix& b)
{
    return Ganz([&]() -> int {
        Abseits a(r, g, b, nullptr);
        return a.Ende([&]() -> int {
            auto v = Raster(zeilen, Spalten(RGBVektor.anzahl, zeilen), a.r, a.g, a.b);
            if (!v)
                return -1;
            v->ZeichneRGB(RGBVektor);
            return 0;
        }());
    });
}

// Scales the list so that the reference patch lands on 1000 times Zielweiss. With Zielweiss.Y = 1
// and a reference Y of 80 the factor is 12.5, and a patch with Y = 40 is drawn as 500.
int RalixFarbmanagementInterface1::XYZVektorBildZielweiss(int zeilen, CI2Matrix& r, CI2Matrix& g, CI2Matrix& b)
{
    return Ganz([&]() -> int {
        Abseits a(r, g, b, nullptr);
        return a.Ende([&]() -> int {
            auto v = Raster(zeilen, Spalten(XYZVektor.anzahl, zeilen), a.r, a.g, a.b);
            if (!v)
                return -1;
            const FarbTripel& ref = XYZVektor.Wert(Referenzfeld);
            // Also refreshes the member, which stays changed after the call; a refused grid
            // returns earlier and leaves it alone.
            ReferenzfeldXYZ = CIE_XYZ(ref.v[0], ref.v[1], ref.v[2]);
            FarbTripelVektor liste(0);
            Skaliere(XYZVektor, 1000.0 * Quotient(Zielweiss.X, ReferenzfeldXYZ.X),
                     1000.0 * Quotient(Zielweiss.Y, ReferenzfeldXYZ.Y), 1000.0 * Quotient(Zielweiss.Z, ReferenzfeldXYZ.Z),
                     liste);
            v->ZeichneRGB(liste);
            return 0;
        }());
    });
}

int RalixFarbmanagementInterface1::RGBVektorBildWeissnormiert(int zeilen, CI2Matrix& r, CI2Matrix& g, CI2Matrix& b)
{
    return Ganz([&]() -> int {
        Abseits a(r, g, b, nullptr);
        return a.Ende([&]() -> int {
            auto v = Raster(zeilen, Spalten(RGBVektor.anzahl, zeilen), a.r, a.g, a.b);
            if (!v)
                return -1;
            FarbTripelVektor rgbN(0), liste(0);
            NormiertesRGB(rgbN);
            // Brings the normalised values up to the scale of 1000 that XYZVektorBildZielweiss
            // also uses, so the two images can be compared.
            Skaliere(rgbN, 1000.0, 1000.0, 1000.0, liste);
            v->ZeichneRGB(liste);
            return 0;
        }());
    });
}

int RalixFarbmanagementInterface1::VergleichsbildTransformation(int nummer, int zeilen, CI2Matrix& r, CI2Matrix& g,
                                                                CI2Matrix& b, FarbTripelVektor& fehler)
{
    return Ganz([&]() -> int {
        Abseits a(r, g, b, &fehler);
        return a.Ende([&]() -> int {
            if (nummer > kGroessteNummer)
                return -1;
            FarbTripelVektor rgbN(0);
            NormiertesRGB(rgbN);
            const int spalten = Spalten(rgbN.anzahl, zeilen);
            // Checked here as well as in Raster, so that KalibrierNummer changes only for a grid
            // that can be drawn and v below is never null.
            if (zeilen < 1 || spalten < 1)
                return -1;
            KalibrierNummer = nummer;
            auto v = Raster(zeilen, spalten, a.r, a.g, a.b);
            const FarbTripel& ref = XYZVektor.Wert(Referenzfeld);
            FarbTripelVektor ziel(0);
            // Divides by the reference patch itself, not by Zweitweiss as ZielXYZ does, so that
            // this patch meets Zielweiss wherever its components are not zero.
            Skaliere(XYZVektor, Quotient(Zielweiss.X, ref.v[0]), Quotient(Zielweiss.Y, ref.v[1]),
                     Quotient(Zielweiss.Z, ref.v[2]), ziel);
            // Target XYZ as they are (fc) and through the output space (fd).
            RalixFarbtransformationsInterface1 fc, fd;
            DMatrix eins(3, 3);
            static_cast<void>(eins.Einheitsmatrix(3));  // throws when it cannot allocate
            // Both facades get the same type, so they differ only in the installed matrix:
            // identity for fc, AusgabeRaumMatrix for fd.
            fc.SetzePCSTyp(-1);
            fc.InstalliereMatrixPCS(eins);
            fd.SetzePCSTyp(-1);
            fd.InstalliereMatrixPCS(AusgabeRaumMatrix);
            v->VergleicheFacaden(ziel, rgbN, KalibrierTransformation, AusgabeTransformation, fc, fd, Referenzfeld,
                                 a.fehler);
            return 0;
        }());
    });
}

int RalixFarbmanagementInterface1::VergleichsbildModell(int nummer, int zeilen, CI2Matrix& r, CI2Matrix& g,
                                                        CI2Matrix& b)
{
    return Ganz([&]() -> int {
        Abseits a(r, g, b, nullptr);
        return a.Ende([&]() -> int {
            if (nummer > kGroessteNummer)
                return -1;
            FarbTripelVektor rgbN(0);
            NormiertesRGB(rgbN);
            const int spalten = Spalten(rgbN.anzahl, zeilen);
            // ModellZeichnen uses Modell and its grid without checking either, so both are settled
            // here, before KalibrierNummer changes.
            if (!Modell || zeilen < 1 || spalten < 1)
                return -1;
            KalibrierNummer = nummer;
            ModellZeichnen(zeilen, spalten, rgbN, a.r, a.g, a.b);
            return 0;
        }());
    });
}

// Draws the target XYZ against the model's expanded terms of rgbN. Callers must have checked that
// Modell is set and that zeilen and spalten are at least 1, because Raster would otherwise return
// null. It draws straight into the planes it is given, so callers pass the copies of an Abseits.
void RalixFarbmanagementInterface1::ModellZeichnen(int zeilen, int spalten, const FarbTripelVektor& rgbN, CI2Matrix& r,
                                                   CI2Matrix& g, CI2Matrix& b)
{
    auto v = Raster(zeilen, spalten, r, g, b);
    FarbTripelVektor xyzZ(0);
    ZielXYZ(xyzZ);
    RGBErweiterungVektor terme(rgbN.anzahl);
    // Cannot fail.
    static_cast<void>(Modell->ErweitereVektor(rgbN, terme));
    static_cast<void>(v->ZeichneModell(xyzZ, terme, WeissModellMatrix, PrimaerWeissKette));
}

// Takes its grid from Tafeltyp instead of a row count and the list length.
int RalixFarbmanagementInterface1::VergleichsbildTafel(int nummer, CI2Matrix& r, CI2Matrix& g, CI2Matrix& b)
{
    return Ganz([&]() -> int {
        Abseits a(r, g, b, nullptr);
        return a.Ende([&]() -> int {
            if (nummer > kGroessteNummer)
                return -1;
            int zeilen = 0, spalten = 0;
            // A chart type without a layout is no error: the answer is 0, the image stays as it
            // was and KalibrierNummer is not set. This comes before the Modell check, so it holds
            // without a model too.
            if (!TafelRaster(Tafeltyp, zeilen, spalten))
                return 0;
            if (!Modell)
                return -1;
            KalibrierNummer = nummer;
            FarbTripelVektor rgbN(0);
            NormiertesRGB(rgbN);
            ModellZeichnen(zeilen, spalten, rgbN, a.r, a.g, a.b);
            return 0;
        }());
    });
}

// Compares through the expansion of the loaded Modell together with the calibration, output and
// white balance matrices, and fills the error list; VergleichsbildModell only draws.
int RalixFarbmanagementInterface1::VergleichsbildWeissModell(int nummer, int zeilen, CI2Matrix& r, CI2Matrix& g,
                                                             CI2Matrix& b, FarbTripelVektor& fehler)
{
    return Ganz([&]() -> int {
        Abseits a(r, g, b, &fehler);
        return a.Ende([&]() -> int {
            if (nummer > kGroessteNummer)
                return -1;
            FarbTripelVektor rgbN(0);
            NormiertesRGB(rgbN);
            const int spalten = Spalten(rgbN.anzahl, zeilen);
            if (!Modell || zeilen < 1 || spalten < 1)
                return -1;
            KalibrierNummer = nummer;
            auto v = Raster(zeilen, spalten, a.r, a.g, a.b);
            FarbTripelVektor xyzZ(0);
            ZielXYZ(xyzZ);
            v->VergleicheModell(xyzZ, rgbN, *Modell->Erweiterung, KalibrierMatrix, AusgabeRaumMatrix,
                                WeissabgleichMatrix, Referenzfeld, a.fehler);
            return 0;
        }());
    });
}

// Compares a list supplied by the caller instead of the stored RGBVektor. It needs no Modell and
// leaves KalibrierNummer alone.
int RalixFarbmanagementInterface1::VergleichsbildMatrix(const FarbTripelVektor& rgb, int zeilen, CI2Matrix& r,
                                                        CI2Matrix& g, CI2Matrix& b, FarbTripelVektor& fehler)
{
    return Ganz([&]() -> int {
        Abseits a(r, g, b, &fehler);
        return a.Ende([&]() -> int {
            // The grid is counted from RGBVektor although the values come from rgb, so the two
            // lists are expected to have the same length.
            auto v = Raster(zeilen, Spalten(RGBVektor.anzahl, zeilen), a.r, a.g, a.b);
            if (!v)
                return -1;
            FarbTripelVektor xyzZ(0), normiert(0);
            ZielXYZ(xyzZ);
            rgb.WeissNormierung(Referenzfeld, normiert);
            v->VergleicheMatrix(xyzZ, normiert, AusgabeRaumMatrix, Referenzfeld, a.fehler);
            return 0;
        }());
    });
}

// Common part of the two saturation images: pulls each normalised colour towards the white ratio k
// in proportion to its saturation, then compares it through the model. It writes directly to the
// planes and list it receives, so both callers pass the copies of an Abseits.
int RalixFarbmanagementInterface1::Saettigung(int nummer, int zeilen, CI2Matrix& r, CI2Matrix& g, CI2Matrix& b,
                                              FarbTripelVektor& fehler, bool getrennt)
{
    if (nummer > kGroessteNummer)
        return -1;
    const int spalten = Spalten(RGBVektor.anzahl, zeilen);
    if (!Modell || zeilen < 1 || spalten < 1)
        return -1;
    KalibrierNummer = nummer;
    auto v = Raster(zeilen, spalten, r, g, b);
    FarbTripelVektor rgbN(0), xyzZ(0);
    NormiertesRGB(rgbN);
    ZielXYZ(xyzZ);
    // Ratio of Zweitweiss to Kameraweiss per component, the factor a fully saturated colour
    // receives.
    const double k[3] = {Quotient(Zweitweiss.X, Kameraweiss.X), Quotient(Zweitweiss.Y, Kameraweiss.Y),
                         Quotient(Zweitweiss.Z, Kameraweiss.Z)};
    for (int i = 0; i < rgbN.anzahl; ++i) {
        // Edits the local normalised list in place; RGBVektor is not affected.
        double* c = rgbN.eintraege[std::size_t(i)].v;
        const double mx = std::max({c[0], c[1], c[2]});
        const double mn = std::min({c[0], c[1], c[2]});
        // The divisions below need a positive maximum; entries without one stay as they are.
        if (!(mx > 0.0))
            continue;
        if (getrennt) {
            // Only the lead of red over blue (or blue over red) counts.
            double u = (c[0] - mn) / mx, w = (c[2] - mn) / mx;
            // For (0.8, 0.4, 0.2) u is 0.75 and w is 0, so only blue changes: with k[2] = 0.8 its
            // factor is 0.75 * 0.8 + 0.25 = 0.85, giving 0.17. With equal red and blue both leads
            // become 0 and nothing changes.
            if (u > w) {
                u -= w;
                w = 0.0;
            } else {
                w -= u;
                u = 0.0;
            }
            // The lead of blue acts on red, and below the lead of red acts on blue; green is not
            // changed in this variant.
            c[0] *= w * k[0] + 1.0 - w;
            c[2] *= u * k[2] + 1.0 - u;
        } else {
            // One saturation for all three channels: grey has s = 0 and keeps its values, while s
            // = 1 applies k fully. For (0.8, 0.4, 0.2) s is 0.75, so k[0] = 1.2 gives red the
            // factor 1.15 and the value 0.92.
            const double s = (mx - mn) / mx;
            for (int j = 0; j < 3; ++j)
                c[j] *= s * k[j] + 1.0 - s;
        }
    }
    v->VergleicheModellWeiss(xyzZ, rgbN, *Modell->Erweiterung, KalibrierMatrix, AusgabeRaumMatrix,
                             WeissabgleichMatrix, Referenzfeld, fehler);
    return 0;
}

// Variant in which all three channels are weighted by the overall saturation.
int RalixFarbmanagementInterface1::VergleichsbildSaettigung(int nummer, int zeilen, CI2Matrix& r, CI2Matrix& g,
                                                            CI2Matrix& b, FarbTripelVektor& fehler)
{
    return Ganz([&]() -> int {
        Abseits a(r, g, b, &fehler);
        return a.Ende([&]() -> int {
            return Saettigung(nummer, zeilen, a.r, a.g, a.b, a.fehler, false);
        }());
    });
}

// Variant in which only red and blue are corrected, each by the lead of the other.
int RalixFarbmanagementInterface1::VergleichsbildSaettigungGetrennt(int nummer, int zeilen, CI2Matrix& r,
                                                                    CI2Matrix& g, CI2Matrix& b,
                                                                    FarbTripelVektor& fehler)
{
    return Ganz([&]() -> int {
        Abseits a(r, g, b, &fehler);
        return a.Ende([&]() -> int {
            return Saettigung(nummer, zeilen, a.r, a.g, a.b, a.fehler, true);
        }());
    });
}

int RalixFarbmanagementInterface1::VergleichsbildSpektral(int nummer, CI2Matrix& r, CI2Matrix& g, CI2Matrix& b,
                                                          int modus)
{
    return Ganz([&]() -> int {
        Abseits a(r, g, b, nullptr);
        return a.Ende([&]() -> int {
            if (nummer > kGroessteNummer)
                return -1;
            // Each patch column spans 100 units of the light range. With LichtStart = 400,
            // LichtEnde = 700 and LichtSchritt = 10 there are 10 rows and 300 / (10 * 10) = 3
            // columns. A step above 100, or one that is not positive, gives 0 rows and is refused
            // below.
            const int zeilen = LichtSchritt > 0 ? 100 / LichtSchritt : 0;
            const int spalten = zeilen > 0 ? (LichtEnde - LichtStart) / (LichtSchritt * zeilen) : 0;
            if (!Modell || zeilen < 1 || spalten < 1)
                return -1;
            KalibrierNummer = nummer;
            auto v = Raster(zeilen, spalten, a.r, a.g, a.b);
            FarbTripelVektor xyz(0), rgb(0);
            LichtXYZProdukte(xyz);
            // Answer counts; a list without a positive maximum stays as it is, and drawing cannot fail.
            static_cast<void>(LichtRGBProdukte(rgb));
            // Any modus other than 1 selects the normalisation per channel.
            if (modus == 1)
                static_cast<void>(NormiereGlobal(rgb));
            else
                static_cast<void>(NormiereKanalweise(rgb));
            RGBErweiterungVektor terme(rgb.anzahl);
            static_cast<void>(Modell->ErweitereVektor(rgb, terme));
            static_cast<void>(v->ZeichneModell(xyz, terme, WeissModellMatrix, PrimaerWeissKette));
            return 0;
        }());
    });
}

// Measures the patches in the input planes with the stored table settings and compares them with
// XYZVektor, without using Modell or RGBVektor.
int RalixFarbmanagementInterface1::VergleichsbildAusBild(const CI2Matrix& inR, const CI2Matrix& inG,
                                                         const CI2Matrix& inB, CI2Matrix& r, CI2Matrix& g,
                                                         CI2Matrix& b, FarbTripelVektor& fehler)
{
    return Ganz([&]() -> int {
        Abseits a(r, g, b, &fehler);
        return a.Ende([&]() -> int {
            FarbTripelVektor gefunden(0), streuung(0);
            // A search that measures nothing leaves the list empty, which is refused below.
            static_cast<void>(MesseTabelleEbenen(Tabellensuche, inR, inG, inB, gefunden, streuung));
            // SetzeTabellensucheRaster stores the patch count down the image in Spalten, so that
            // field supplies the rows here.
            const int zeilen = Tabellensuche.Spalten;
            const int spalten = Spalten(gefunden.anzahl, zeilen);
            if (zeilen < 1 || spalten < 1)
                return -1;
            auto v = Raster(zeilen, spalten, a.r, a.g, a.b);
            DMatrix M(3, 3);
            // Only a square matrix can be inverted; for any other shape M stays as constructed.
            if (AusgabeRaumMatrix.rows == AusgabeRaumMatrix.columns) {
                const int n = AusgabeRaumMatrix.rows;
                static_cast<void>(M.Resize(n, n));  // throws when it cannot allocate
                static_cast<void>(AusgabeRaumMatrix.InverseIterativ(M, 1e-4, n, n));  // both n x n
            }
            // A local model supplies the expansion, so this comparison works without a loaded
            // Modell.
            KalibriereKoeffModell002 modell;
            // The product with an XYZ triple needs a chain of three columns; otherwise the
            // measured values stay unscaled.
            if (PrimaerWeissKette.columns == 3) {
                CIE_XYZ q;
                MatrixMalTripel(XYZVektor.Wert(Referenzfeld), q, PrimaerWeissKette);
                // Brings the measured white's green onto the display white.
                const double gruen = gefunden.Wert(Referenzfeld).v[1];
                // With q.Y = 0.9 and a measured green of 450, s is 0.002. Using it for all three
                // channels keeps their ratios; a green of 0 leaves the values unscaled.
                const double s = gruen == 0.0 ? 1.0 : q.Y / gruen;
                gefunden.SkaliereMitTripel(FarbTripel(s, s, s), gefunden);
            }
            v->VergleicheModellWeiss(XYZVektor, gefunden, *modell.Erweiterung, M, AusgabeRaumMatrix,
                                     WeissabgleichMatrix, Referenzfeld, a.fehler);
            return 0;
        }());
    });
}

int RalixFarbmanagementInterface1::RGBChromatizitaetsBild(CI2Matrix& r, CI2Matrix& g, CI2Matrix& b, int maxWert,
                                                          int markeHalb, int balkenZeilen, int balkenMax)
{
    return Ganz([&]() -> int {
        Abseits a(r, g, b, nullptr);
        return a.Ende([&]() -> int {
            // The drawing's own refusal is not passed on.
            static_cast<void>(
                RGBVektor.ChromatizitaetsBild(Referenzfeld, a.r, a.g, a.b, maxWert, markeHalb, balkenZeilen, balkenMax));
            // Answering 0 makes Ende copy the planes back in either case, including whatever was
            // drawn before a refusal.
            return 0;
        }());
    });
}
