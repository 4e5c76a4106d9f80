#include "RalixInterpolationsInterface1.h"

#include "AchtBitAusgabe.h"
#include "BMBildEntwicklungA000.h"
#include "BMBildEntwicklungB000.h"
#include "BMBildEntwicklungC000.h"
#include "BMBildEntwicklungD000.h"
#include "BMBildEntwicklungE000.h"
#include "SchaerfeFilter000.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <type_traits>

namespace {

enum class Familie { A, B, C, D, E };

// The facade's view of a pipeline of any family: the families share no base
// class, so each is wrapped with the runs the facade calls on it.
class Pipeline {
public:
    virtual ~Pipeline() = default;
    virtual Familie Art() const = 0;
    [[nodiscard]] virtual int SetParameter(int* ints, double* doubles) = 0;
    [[nodiscard]] virtual int SetBilder(BildEntwicklungBilder* bilder) = 0;
    // Block 11001's record for the pipelines that sharpen.
    virtual void Zusatz(SchaerfeFilterPrm*, DaempfungsLut000*, WurzelLuts000*) {}
    [[nodiscard]] virtual int Lauf8(CI2Matrix* mosaik, C3I1Matrix* aus) = 0;
    [[nodiscard]] virtual int Lauf16(CI2Matrix* mosaik, C3I2Matrizen* aus) = 0;
    virtual CTimeTable* Log() = 0;
    [[nodiscard]] virtual int Beschreibung(int groesse, int* laenge, char* puffer) = 0;
};

template <class P, Familie F, bool Alternativ = false>
class PipelineVon final : public Pipeline {
public:
    Familie Art() const override { return F; }
    [[nodiscard]] int SetParameter(int* ints, double* doubles) override { return p.SetParameter(ints, doubles); }
    [[nodiscard]] int SetBilder(BildEntwicklungBilder* bilder) override { return p.SetBilder(bilder); }
    void Zusatz(SchaerfeFilterPrm* prm, DaempfungsLut000* daempfung, WurzelLuts000* wurzel) override
    {
        // The settings are only stored, and the facade always lends both
        // tables, so none of these has anything to refuse.
        if constexpr (std::is_base_of_v<BMBildEntwicklungE003, P>) {
            static_cast<void>(p.SetZusatzParameter(prm));
        } else if constexpr (std::is_base_of_v<BMBildEntwicklungC009, P>) {
            static_cast<void>(p.SetSchaerfeParameter(prm));
            // The tables stay the facade's; they are rebuilt only when the
            // pipeline's settings ask for others.
            static_cast<void>(p.SetDaempfungsLut(daempfung));
            static_cast<void>(p.SetWurzelLuts(wurzel));
            static_cast<void>(p.WurzelLutsAktualisieren());
        } else {
            (void)prm, (void)daempfung, (void)wurzel;
        }
    }
    [[nodiscard]] int Lauf8(CI2Matrix* mosaik, C3I1Matrix* aus) override
    {
        if constexpr (F == Familie::A)
            return p.EntwicklungRGB8(mosaik, aus);
        else if constexpr (Alternativ)
            return p.EntwicklungAlternativ(mosaik, aus);
        else
            return p.Entwicklung(mosaik, aus);
    }
    [[nodiscard]] int Lauf16(CI2Matrix* mosaik, C3I2Matrizen* aus) override
    {
        if constexpr (F == Familie::A)
            return p.Entwicklung(mosaik, aus);
        else if constexpr (Alternativ)
            return p.Entwicklung16Alternativ(mosaik, aus);
        else if constexpr (std::is_base_of_v<BMBildEntwicklungE003, P>)
            return p.Entwicklung16(mosaik, aus);
        else
            return (void)mosaik, (void)aus, 1; // never selected for 16 bits
    }
    CTimeTable* Log() override { return p.GetTimeTable(); }
    [[nodiscard]] int Beschreibung(int groesse, int* laenge, char* puffer) override
    {
        return p.Beschreibung(groesse, laenge, puffer);
    }

private:
    P p;
};

using Macher = std::unique_ptr<Pipeline> (*)();

template <class P, Familie F, bool Alternativ = false>
std::unique_ptr<Pipeline> Mach()
{
    return std::make_unique<PipelineVon<P, F, Alternativ>>();
}

constexpr Macher kA[] = {Mach<BMBildEntwicklungA001, Familie::A>, Mach<BMBildEntwicklungA002, Familie::A>,
                         Mach<BMBildEntwicklungA003, Familie::A>, Mach<BMBildEntwicklungA004, Familie::A>,
                         Mach<BMBildEntwicklungA005, Familie::A>, Mach<BMBildEntwicklungA006, Familie::A>,
                         Mach<BMBildEntwicklungA007, Familie::A>};
constexpr Macher kB[] = {Mach<BMBildEntwicklungB001, Familie::B>, Mach<BMBildEntwicklungB002, Familie::B>,
                         Mach<BMBildEntwicklungB003, Familie::B>, Mach<BMBildEntwicklungB004, Familie::B>,
                         Mach<BMBildEntwicklungB005, Familie::B>, Mach<BMBildEntwicklungB006, Familie::B>,
                         Mach<BMBildEntwicklungB007, Familie::B>, Mach<BMBildEntwicklungB008, Familie::B>,
                         Mach<BMBildEntwicklungB009, Familie::B>};
constexpr Macher kC[] = {Mach<BMBildEntwicklungC001, Familie::C>, Mach<BMBildEntwicklungC002, Familie::C>,
                         Mach<BMBildEntwicklungC003, Familie::C>, Mach<BMBildEntwicklungC004, Familie::C>,
                         Mach<BMBildEntwicklungC005, Familie::C>, Mach<BMBildEntwicklungC006, Familie::C>,
                         Mach<BMBildEntwicklungC007, Familie::C>, Mach<BMBildEntwicklungC008, Familie::C>,
                         Mach<BMBildEntwicklungC009, Familie::C>};
constexpr Macher kD[] = {Mach<BMBildEntwicklungD001, Familie::D>,  Mach<BMBildEntwicklungD002, Familie::D>,
                         Mach<BMBildEntwicklungD003, Familie::D>,  Mach<BMBildEntwicklungD004, Familie::D>,
                         Mach<BMBildEntwicklungD005, Familie::D>,  Mach<BMBildEntwicklungD006, Familie::D>,
                         Mach<BMBildEntwicklungD006f, Familie::D>, Mach<BMBildEntwicklungD007, Familie::D>,
                         Mach<BMBildEntwicklungD007f, Familie::D>};
constexpr Macher kE[] = {Mach<BMBildEntwicklungE001, Familie::E>, Mach<BMBildEntwicklungE002, Familie::E>,
                         Mach<BMBildEntwicklungE003, Familie::E>, Mach<BMBildEntwicklungE004, Familie::E>,
                         Mach<BMBildEntwicklungE005, Familie::E>, Mach<BMBildEntwicklungE006, Familie::E>,
                         Mach<BMBildEntwicklungE007, Familie::E>, Mach<BMBildEntwicklungE008, Familie::E>,
                         Mach<BMBildEntwicklungE009, Familie::E>, Mach<BMBildEntwicklungE010, Familie::E>,
                         Mach<BMBildEntwicklungE011, Familie::E>};
constexpr Macher kEAlternativ[] = {
    Mach<BMBildEntwicklungE008, Familie::E, true>, Mach<BMBildEntwicklungE009, Familie::E, true>,
    Mach<BMBildEntwicklungE010, Familie::E, true>, Mach<BMBildEntwicklungE011, Familie::E, true>};

enum class Weg { Acht, Sechzehn, Beschreibung };

// The pipeline a function number selects on a path; numbers outside the
// ranges, and on the 16-bit path every range without a 16-bit run, fall
// back to A001.
std::unique_ptr<Pipeline> PipelineFuer(int nummer, Weg weg)
{
    const auto in = [nummer](int erste, int letzte) { return nummer >= erste && nummer <= letzte; };
    const bool alle = weg != Weg::Sechzehn;
    if (in(21002, 21008))
        return kA[nummer - 21002]();
    if (alle && in(21103, 21111))
        return kB[nummer - 21103]();
    if (alle && in(21203, 21211))
        return kC[nummer - 21203]();
    if (alle && in(21303, 21311))
        return kD[nummer - 21303]();
    if (alle && in(21403, 21404))
        return kE[nummer - 21403]();
    if (in(21405, 21413))
        return kE[nummer - 21403]();
    if (in(21510, 21513))
        return kEAlternativ[nummer - 21510]();
    return kA[0]();
}

} // namespace

int RalixInterpolationsInterface1::Entwickeln(int nummer, bool achtBit, CI2Matrix* mosaik, C3I1Matrix* aus8,
                                              C3I2Matrizen* aus16)
{
    laufAktiv = true;
    // A thrown int passes on, but never leaves a run marked as active.
    struct Aktiv {
        bool& flag;
        ~Aktiv() { flag = false; }
    } aktiv{laufAktiv};
    const int zeilen = mosaik ? mosaik->rows : 0, spalten = mosaik ? mosaik->columns : 0;
    static_cast<void>(laufTabelle->Reset());  // cannot fail
    static_cast<void>(schrittTabelle->Reset());  // cannot fail
    Schritt(0, "Start", zeilen, spalten, 0, 0);
    if (achtBit)
        nummer = Standard(nummer, 15);

    PrmBlock& block = bloecke[BlockIndex(21001)];
    int status;
    if (!mosaik || !(achtBit ? static_cast<const void*>(aus8) : static_cast<const void*>(aus16))) {
        status = 8;
    } else {
        std::unique_ptr<Pipeline> p = PipelineFuer(nummer, achtBit ? Weg::Acht : Weg::Sechzehn);
        BildEntwicklungBilder bilder;
        bilder.arbeitsbild = reinterpret_cast<CI2Matrix*>(static_cast<uintptr_t>(entwicklungsZeiger[0]));
        bilder.ebenen = reinterpret_cast<C3I2Matrizen*>(static_cast<uintptr_t>(entwicklungsZeiger[1]));
        bilder.lut16 = reinterpret_cast<uint16_t*>(static_cast<uintptr_t>(entwicklungsZeiger[2]));
        bilder.lut8 = reinterpret_cast<uint16_t*>(static_cast<uintptr_t>(entwicklungsZeiger[3]));
        // What each family takes from setting 21001; without it the
        // pipeline would work on nothing.
        const Familie art = p->Art();
        bool da = bilder.lut16 != nullptr;
        if (art == Familie::A || art == Familie::E)
            da = da && bilder.arbeitsbild && bilder.ebenen;
        if (art == Familie::D)
            da = da && bilder.lut8;
        if (!da) {
            status = 7;
        } else {
            if (art == Familie::D || art == Familie::E)
                block.i[3] = randModus;
            // The colour-difference families develop frames beyond 15 bits
            // as their halved copies (see HalbeTiefe).
            HalbeTiefe halb;
            int* ints = block.i;
            if ((art == Familie::C || art == Familie::E) && HalbeTiefe::Noetig(block.i[1])) {
                status = halb.Herstellen(*mosaik, block.i, bilder.lut16, bilder.lut8, !achtBit);
                ints = halb.ints;
                mosaik = &halb.mosaik;
                bilder.lut16 = halb.lut16;
                bilder.lut8 = halb.lut8;
            } else {
                status = 0;
            }
            if (status == 0) {
                // Both only store what they are given and answer 0.
                static_cast<void>(p->SetParameter(ints, block.d));
                static_cast<void>(p->SetBilder(&bilder));
                SchaerfeFilterPrm schaerfe;
                static_assert(sizeof schaerfe == 14 * sizeof(int), "block 11001's ints are the pipelines' record");
                std::memcpy(&schaerfe, bloecke[BlockIndex(11001)].i, sizeof schaerfe);
                p->Zusatz(&schaerfe, &daempfungsLut, &wurzelLuts);
                status = achtBit ? AchtBitSchreiben(aus8, [&] { return p->Lauf8(mosaik, aus8); })
                                 : p->Lauf16(mosaik, aus16);
                if (p->Log())
                    static_cast<void>(laufTabelle->AddTable(*p->Log()));  // a full log drops entries; never fails
            }
        }
    }
    Schritt(1, "Ende", zeilen, spalten, 0, 0);
    block.geaendert = false;
    return status;
}

int RalixInterpolationsInterface1::BildEntwicklungRGB8(int nummer, CI2Matrix* mosaik, C3I1Matrix* ausgabe)
{
    return Werfend([&]() -> int {
        return Entwickeln(nummer, true, mosaik, ausgabe, nullptr);
    });
}

int RalixInterpolationsInterface1::BildEntwicklungRGB16(int nummer, CI2Matrix* mosaik, C3I2Matrizen* ausgabe)
{
    return Werfend([&]() -> int {
        return Entwickeln(nummer, false, mosaik, nullptr, ausgabe);
    });
}

int RalixInterpolationsInterface1::BildEntwicklungRand(int nummer)
{
    // Rows beyond its own that a band of the pipeline reads before its own
    // rows come out as in the whole frame, in whole row pairs so that bands
    // keep the Bayer phase. The demosaicing of most pipelines reaches three
    // rows; the C pipelines' own demosaicing four, and C008 and C009 sharpen
    // its result, one row further. The D pipelines' demosaicing classes look
    // nine rows far. E008 to E011 with band rows (ints 4 and 5 of 21001)
    // derive green and colour differences of their own rows from the rows
    // around them, which reaches seven rows; their alternative runs take no
    // band rows from the development. A007 keeps the eight it always had.
    const auto in = [nummer](int erste, int letzte) { return nummer >= erste && nummer <= letzte; };
    if (nummer == 21008)
        return 8;
    if (in(21210, 21211))
        return 6;
    if (in(21303, 21311))
        return 10;
    if (in(21410, 21413))
        return 8;
    return 4;
}

int RalixInterpolationsInterface1::BildEntwicklungBeschreibung(int nummer, int groesse, int* laenge, char* puffer)
{
    // The text is all the caller asks for: the answer is 0 whatever the
    // description reports.
    static_cast<void>(PipelineFuer(nummer, Weg::Beschreibung)->Beschreibung(groesse, laenge, puffer));
    return 0;
}
