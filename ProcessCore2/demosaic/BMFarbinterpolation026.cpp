#include "BMFarbinterpolation026.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

BMFarbinterpolation026::BMFarbinterpolation026()
{
    durchlaufAnzahl = 8;
    std::fill(randTabelle, randTabelle + durchlaufAnzahl, 2);
}

int BMFarbinterpolation026::SetzeParameter(int* parameter, double* wert)
{
    BMFarbinterpolation014::SetzeParameter(parameter, wert);
    if (wert) {
        mischGewichtDouble = *wert;
        mischGewicht = float(*wert);
    }
    return 1;
}

int BMFarbinterpolation026::HoleParameter(int* parameter, double* wert)
{
    BMFarbinterpolation014::HoleParameter(parameter, wert);
    if (wert)
        *wert = mischGewichtDouble;
    return 1;
}

// ------------------------------------------------------------------ walks

int BMFarbinterpolation026::DurchlaufStartGruen()
{
    NaechsterDurchlaufZeiger();
    alternativGruenZeile = alternativGruen->data + EbenenVersatz(ebeneOben, ebeneLinks);
    return 1;
}

int BMFarbinterpolation026::ZeilenStartGruen()
{
    BMFarbinterpolation014::ZeilenStartGruen();
    alternativGruenPixel = alternativGruenZeile;
    return 1;
}

int BMFarbinterpolation026::NaechstesPixelpaarGruen()
{
    NaechstesPixelpaar();
    alternativGruenPixel += 2;
    return 1;
}

int BMFarbinterpolation026::NaechstesZeilenpaarGruen()
{
    NaechstesZeilenpaar();
    alternativGruenZeile += ebeneSpalten2;
    return 1;
}

int BMFarbinterpolation026::PikDurchlaufStartRGB()
{
    NaechsterDurchlaufZeiger();
    pikZeile[0] = alternativRot->data + EbenenVersatz(ebeneOben, ebeneLinks);
    pikZeile[1] = alternativBlau->data + EbenenVersatz(ebeneOben, ebeneLinks);
    return 1;
}

int BMFarbinterpolation026::PikZeilenStartRGB()
{
    ZeilenStart();
    quelleZeilenEnde = quelleZeile + arbeitsBreite - 4;
    pikPixel[0] = pikZeile[0];
    pikPixel[1] = pikZeile[1];
    return 1;
}

int BMFarbinterpolation026::PikNaechstesPixelpaarRGB()
{
    NaechstesPixelpaar();
    pikPixel[0] += 2;
    pikPixel[1] += 2;
    return 1;
}

int BMFarbinterpolation026::PikNaechstesZeilenpaarRGB()
{
    NaechstesZeilenpaar();
    pikZeile[0] += ebeneSpalten2;
    pikZeile[1] += ebeneSpalten2;
    return 1;
}

// ---------------------------------------------------------------- kernels

int BMFarbinterpolation026::KappenF(float v) const
{
    // Clamped before the conversion, which is undefined beyond int's range;
    // a NaN takes the lower clamp.
    if (!(v >= float(GwMin)))
        return GwMin;
    if (v >= float(GwMax))
        return GwMax;
    return int(v);
}

int BMFarbinterpolation026::Mischen(float schaetzung, float aktuell) const
{
    return KappenF((1.0f - mischGewicht) * schaetzung + mischGewicht * aktuell);
}

float BMFarbinterpolation026::Verhaeltnis(float s, float a, float b, float c, float d, float e, float f)
{
    a *= s;
    b *= s;
    c *= s;
    float o;
    if (e != f) {
        const float n = float((e > 0) + (f > 0));
        o = d + d / n * ((e > 0 ? (b - e) / e : 0.0f) + (f > 0 ? (c - f) / f : 0.0f));
    } else if (f != 0) {
        o = (b + c - 2 * f) / (2 * f) * d + f;
    } else {
        o = a;
    }
    return s * o;
}

float BMFarbinterpolation026::Verhaeltnisschaetzung(float a, float b, float c, float d, float e, float f)
{
    return Verhaeltnis(1.0f, a, b, c, d, e, f);
}

int BMFarbinterpolation026::FarbeAusDifferenz(const uint16_t* q, const uint16_t* p, int a, int b)
{
    const float G = q[0], Gb = q[-a], Gf = q[a], Cb = p[-b], Cf = p[b];
    float v;
    if (Gf == Gb)
        v = Gb > 0 ? G * (Cb + Cf - 2 * Gb) / (2 * Gb) + Gb : (Cb + Cf) / 2;
    else if (Gb > 0 && Gf > 0)
        v = G * ((Cb - Gb) / Gb + (Cf - Gf) / Gf) / 2 + G;
    else if (Gb > 0)
        v = G * (Cb - Gb) / Gb + G;
    else if (Gf > 0)
        v = G * (Cf - Gf) / Gf + G;
    else
        v = (Cb + Cf) / 2;
    return KappenF(v);
}

int BMFarbinterpolation026::PikKorrektur(const uint16_t* p, uint16_t* q)
{
    const std::ptrdiff_t mc = bildSpalten, pc = ebeneSpalten;
    const float G = q[0], C = p[0];
    const float eH = Verhaeltnisschaetzung(G, q[2], q[-2], C, p[2], p[-2]);
    const float eV = Verhaeltnisschaetzung(G, q[2 * pc], q[-2 * pc], C, p[2 * mc], p[-2 * mc]);
    return Mischen(std::fabs(G - eV) >= std::fabs(G - eH) ? eH : eV, G);
}

int BMFarbinterpolation026::FarbPikKorrektur(const uint16_t* g, const uint16_t* c)
{
    const std::ptrdiff_t pc = ebeneSpalten;
    const float C = c[0], G = g[0];
    const float eH = Verhaeltnisschaetzung(C, c[2], c[-2], G, g[2], g[-2]);
    const float eV = Verhaeltnisschaetzung(C, c[2 * pc], c[-2 * pc], G, g[2 * pc], g[-2 * pc]);
    return Mischen(std::fabs(C - eV) >= std::fabs(C - eH) ? eH : eV, C);
}

// -------------------------------------------------------------------- run

void BMFarbinterpolation026::RotBlauVerfeinern(int* eintrag)
{
    const int thr = aenderungsSchwelle;
    std::fill(alternativRot->data, alternativRot->data + alternativRot->Pixels(), uint16_t(0x0101));
    std::fill(alternativBlau->data, alternativBlau->data + alternativBlau->Pixels(), uint16_t(0x0101));
    for (iterationsZaehler = 0; iterationsZaehler < iterationsAnzahl; ++iterationsZaehler) {
        const bool gerade = iterationsZaehler % 2 == 0;
        for (PikDurchlaufStartRGB(); quelleZeile < quelleEnde; PikNaechstesZeilenpaarRGB())
            for (PikZeilenStartRGB(); quellePixel < quelleZeilenEnde; PikNaechstesPixelpaarRGB()) {
                uint16_t* rotZiel = gerade ? pikPixel[0] : ebenePixel[0];
                uint16_t* rotQuelle = gerade ? ebenePixel[0] : pikPixel[0];
                uint16_t* blauZiel = gerade ? pikPixel[1] : ebenePixel[2];
                uint16_t* blauQuelle = gerade ? ebenePixel[2] : pikPixel[1];
                const uint16_t* g = ebenePixel[1];
                const std::ptrdiff_t pc = ebeneSpalten;
                auto verfeinern = [&](uint16_t* ziel, const uint16_t* quelle, std::ptrdiff_t o) {
                    ziel[o] = std::abs(ziel[o] - quelle[o]) > thr ? uint16_t(FarbPikKorrektur(g + o, quelle + o))
                                                                    : quelle[o];
                };
                verfeinern(rotZiel, rotQuelle, 0);
                verfeinern(blauZiel, blauQuelle, pc + 1);
                verfeinern(rotZiel, rotQuelle, 1);
                verfeinern(rotZiel, rotQuelle, pc);
                verfeinern(rotZiel, rotQuelle, pc + 1);
                verfeinern(blauZiel, blauQuelle, 1);
                verfeinern(blauZiel, blauQuelle, pc);
                verfeinern(blauZiel, blauQuelle, 0);
            }
        if (eintrag)
            Protokoll(*eintrag, "Rot-Blau Pikiteration");
    }
}


void BMFarbinterpolation026::Protokoll(int& eintrag, const char* text)
{
    Zeitprotokoll()->AddEntry(eintrag++, text);
}

int BMFarbinterpolation026::Farbinterpolation(CBereich_Offset* b, CI2Matrix* m, CI2Matrix* a0, CI2Matrix* a1,
                                              CI2Matrix* a2)
{
    if (Uebernehmen(b, m, a0, a1, a2) != 0)
        return 1;
    Zeitprotokoll()->Reset();
    Freigabe freigabe{this};
    const int rc = GeometrieInit();
    if (rc != 0)
        return rc;
    durchlauf = 0;
    alternativGruen = kruemmungHBild;
    alternativRot = kruemmungVBild;
    alternativBlau = kruemmungHBild;
    const int thr = aenderungsSchwelle;
    int eintrag = 0;
    Protokoll(eintrag, "Start BMI");
    RichtungenSchaetzen();
    KruemmungMessen();
    RichtungenWichten();
    Protokoll(eintrag, "Gruen Kruemmungs-IP");
    Protokoll(eintrag, "Gruen Richtungswichtung");
    Protokoll(eintrag, "Gruen Richtungsmittelung");

    // The fill differs from every sample, so the first iteration refines
    // (nearly) every site.
    std::fill(alternativGruen->data, alternativGruen->data + alternativGruen->Pixels(), uint16_t(0xffff));
    for (iterationsZaehler = 0; iterationsZaehler < iterationsAnzahl; ++iterationsZaehler) {
        const bool gerade = iterationsZaehler % 2 == 0;
        for (DurchlaufStartGruen(); quelleZeile < quelleEnde; NaechstesZeilenpaarGruen())
            for (ZeilenStartGruen(); quellePixel < quelleZeilenEnde; NaechstesPixelpaarGruen()) {
                uint16_t* ziel = gerade ? alternativGruenPixel : ebenePixel[1];
                uint16_t* quelle = gerade ? ebenePixel[1] : alternativGruenPixel;
                const std::ptrdiff_t pc = ebeneSpalten;
                ziel[1] = quelle[1];
                ziel[pc] = quelle[pc];
                for (std::ptrdiff_t o : {std::ptrdiff_t(0), pc + 1}) {
                    const uint16_t* p = quellePixel + (o == 0 ? 0 : bildSpalten + 1);
                    ziel[o] = std::abs(ziel[o] - quelle[o]) > thr ? uint16_t(PikKorrektur(p, quelle + o))
                                                                    : quelle[o];
                }
            }
        Protokoll(eintrag, "Gruen Pik-Iteration");
    }

    RotBlauAusDifferenzen();
    Protokoll(eintrag, "Rot-Blau Initialisierung");

    RotBlauVerfeinern(&eintrag);

    if (randSpiegeln)
        BereichVerkleinernUndSpiegeln(1, 1, 1, 1);
    PufferFreigeben();
    Protokoll(eintrag, " Bildcopy oder Randspiegelung");
    return 0;
}

// ------------------------------------------------------------------- 030

BMFarbinterpolation030::BMFarbinterpolation030() = default;

int BMFarbinterpolation030::SetzeParameter(int* parameter, double* wert)
{
    BMFarbinterpolation026::SetzeParameter(parameter, wert);
    if (parameter)
        torSchwelle = parameter[3];
    return 1;
}

int BMFarbinterpolation030::HoleParameter(int* parameter, double* wert)
{
    BMFarbinterpolation026::HoleParameter(parameter, wert);
    if (parameter)
        parameter[3] = torSchwelle;
    return 1;
}

int BMFarbinterpolation030::GruenRichtungsSchaetzung(const uint16_t* p, int schritt)
{
    const std::ptrdiff_t s = schritt;
    const float C = p[0], C0 = p[-2 * s], C2 = p[2 * s], G0 = p[-s], G1 = p[s];
    float zaehler, nenner;
    if (std::max(std::fabs(C - C0), std::fabs(C - C2)) < std::fabs(G1 - G0)) {
        zaehler = 4 * C * (G0 + G1) + 2 * C0 * G0 + 2 * C2 * G1;
        nenner = C0 * C0 + 6 * C * C + C2 * C2 + 2 * C * (C0 + C2);
    } else {
        zaehler = 4 * (G0 * G0 + G1 * G1) + (G0 + G1) * (G0 + G1);
        nenner = 2 * G0 * (C + C0) + 2 * C * (G0 + G1) + 2 * G1 * (C + C2);
    }
    const float g = nenner != 0 ? zaehler / nenner : (C > 0 ? (G0 + G1) / (2 * C) : 1.0f);
    const float v = C * g;
    letzteSchaetzung = v >= 2147483520.0f ? 0x7fffff80 : int(v);
    return letzteSchaetzung;
}

int BMFarbinterpolation030::NaechsteSchaetzung(const float* schaetzungen, int n, float aktuell) const
{
    int beste = 0;
    for (int i = 0; i < n; ++i) {
        const float abstand = std::fabs(aktuell - schaetzungen[i]);
        if (abstand < float(aenderungsSchwelle))
            return int(aktuell);
        if (abstand < std::fabs(aktuell - schaetzungen[beste]))
            beste = i;
    }
    return Mischen(schaetzungen[beste], aktuell);
}

int BMFarbinterpolation030::PikKorrektur(const uint16_t* p, uint16_t* q)
{
    const std::ptrdiff_t mc = bildSpalten, pc = ebeneSpalten;
    const float G = q[0], C = p[0];
    // Horizontal, vertical, main diagonal, anti-diagonal.
    const std::ptrdiff_t ebene[4] = {2, 2 * pc, 2 * pc + 2, 2 * pc - 2};
    const std::ptrdiff_t bild[4] = {2, 2 * mc, 2 * mc + 2, 2 * mc - 2};
    float e[4];
    for (int i = 0; i < 4; ++i)
        e[i] = Verhaeltnisschaetzung(G, q[ebene[i]], q[-ebene[i]], C, p[bild[i]], p[-bild[i]]);
    return NaechsteSchaetzung(e, 4, G);
}

int BMFarbinterpolation030::FarbPikKorrektur(const uint16_t* g, const uint16_t* c)
{
    const std::ptrdiff_t pc = ebeneSpalten;
    const float C = c[0], G = g[0];
    const float e[2] = {Verhaeltnisschaetzung(C, c[2], c[-2], G, g[2], g[-2]),
                        Verhaeltnisschaetzung(C, c[2 * pc], c[-2 * pc], G, g[2 * pc], g[-2 * pc])};
    return NaechsteSchaetzung(e, 2, C);
}

float BMFarbinterpolation030::TorVerhaeltnis(float a, float b, float c, float d, float e, float f) const
{
    const float g = float(torSchwelle);
    const float h = b + c - 2 * a;
    const float l = e + f - 2 * d;
    if (std::fabs(h) <= g || std::fabs(l) <= g)
        return a;
    return Verhaeltnis((h > 0) == (l > 0) ? 1.0f : -1.0f, a, b, c, d, e, f);
}

// ------------------------------------------------------------------- 033

BMFarbinterpolation033::BMFarbinterpolation033() = default;

void BMFarbinterpolation033::RichtungenFlach(const uint16_t* p, std::ptrdiff_t o)
{
    const std::ptrdiff_t mc = bildSpalten;
    const int sv = p[-mc] + p[mc];
    const int sh = p[-1] + p[1];
    if (std::abs(sh - sv) < aenderungsSchwelle) {
        // Both directions agree: the plain mean of the four greens.
        ebenePixel[0][o] = ebenePixel[2][o] = uint16_t((sh + sv) >> 2);
    } else {
        ebenePixel[0][o] = Saettigen16(GruenRichtungsSchaetzung(p, 1));
        ebenePixel[2][o] = Saettigen16(GruenRichtungsSchaetzung(p, bildSpalten));
    }
}

int BMFarbinterpolation033::RichtungsschaetzungBR()
{
    RichtungenFlach(quellePixel + bildSpalten + 1, std::ptrdiff_t(ebeneSpalten) + 1);
    return 1;
}

int BMFarbinterpolation033::RichtungsschaetzungTL()
{
    RichtungenFlach(quellePixel, 0);
    return 1;
}

float BMFarbinterpolation033::Verhaeltnisschaetzung(float a, float b, float c, float d, float e, float f)
{
    return TorVerhaeltnis(a, b, c, d, e, f);
}
