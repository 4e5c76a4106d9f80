/*
 * Runs the moiré filters and the colour smoothing on caller-supplied image planes. Each entry
 * point picks a filter by its number, runs it inside Geschuetzt and hands back the filter's
 * status, or the int that was thrown on the way. They share the progress monitor ueberwachung, so
 * it is set up before a filter starts. The band-pass entry also keeps the step and run logs, and
 * uses beschaeftigt to tell whether those logs belong to it or to an enclosing operation.
 */
#include "RalixInterpolationsInterface1.h"

#include "BPMoireFilter000.h"

#include <cstdio>
#include <memory>
#include <new>

int RalixInterpolationsInterface1::SiebmoireFiltern(int nummer, CBereich_Offset* bereich, CI2Matrix* ein0,
                                                    CI2Matrix* ein1, CI2Matrix* ein2, CI2Matrix* aus0,
                                                    CI2Matrix* aus1, CI2Matrix* aus2)
{
    return Geschuetzt([&]() -> int {
        // A number without a filter of its own yields null and falls back to rgbMoire006, so an
        // unknown number still filters instead of failing.
        RGBMoireFilter000* filter = Siebmoire(nummer);
        if (!filter)
            filter = &rgbMoire006;
        // Inside a demosaicing run the chain's progress is already set up.
        if (!laufAktiv)
            SetzeFortschritt(nummer, 0, 0, 0, AnzahlSchritte(nummer, bereich, ein0));
        // The limit is set for every run, because rgbMoire006 outlives the call and would
        // otherwise keep the value of an earlier one.
        filter->GwMax = GwMax();
        try {
            return filter->FilterungRGB(bereich, ein0, ein1, ein2, aus0, aus1, aus2);
        } catch (int code) {
            return code;
        }
    });
}

int RalixInterpolationsInterface1::FarbGlaetten(int nummer, CI2Matrix* ein0, CI2Matrix* ein1, CI2Matrix* ein2,
                                                CI2Matrix* aus0, CI2Matrix* aus1, CI2Matrix* aus2)
{
    return Geschuetzt([&]() -> int {
        // Only 9003 selects farbGlaettung002; every other number gets farbGlaettung001. The casts
        // give both branches the same base type, so the reference binds to the member itself.
        FarbGlaettung000& glaettung = nummer == 9003 ? static_cast<FarbGlaettung000&>(farbGlaettung002)
                                                     : static_cast<FarbGlaettung000&>(farbGlaettung001);
        try {
            static_cast<void>(ueberwachung.Reset());  // cannot fail
            const int gesamt = glaettung.AnzahlSchritte();
            ueberwachung.gesamt = gesamt;
            const int status = glaettung.Farbglaettung(ein0, ein1, ein2, aus0, aus1, aus2);
            // Reports the full total once the smoothing is done. An int thrown here replaces the
            // status already obtained, even though the smoothing has finished.
            static_cast<void>(ueberwachung.Schritt(gesamt));  // an abort is thrown, not answered
            return status;
        } catch (int code) {
            return code;
        }
    });
}

int RalixInterpolationsInterface1::BandpassMoireFiltern(int nummer, CBereich_Offset* bereich, CI2Matrix* ein,
                                                        CI2Matrix* a1, CI2Matrix* a2, CI2Matrix* a3, CI2Matrix* a4,
                                                        CI2Matrix* a5)
{
    return Geschuetzt([&]() -> int {
        // Differences of the bounds, then the origin, for the log only. With top 10, bottom 109,
        // left 20 and right 219 the entry reads 99 199 10 20; a null area logs four zeros.
        const int w[4] = {bereich ? bereich->bottom - bereich->top : 0, bereich ? bereich->right - bereich->left : 0,
                          bereich ? bereich->top : 0, bereich ? bereich->left : 0};
        // Large enough for any values: 8 characters of prefix, four ints of at most 11 characters,
        // three spaces and the terminator make 56.
        char text[96];
        // Nested in another operation the logs belong to it.
        const bool eigen = !beschaeftigt;
        if (eigen) {
            static_cast<void>(laufTabelle->Reset());  // cannot fail
            static_cast<void>(schrittTabelle->Reset());  // cannot fail
            std::snprintf(text, sizeof text, "Start : %d %d %d %d", w[0], w[1], w[2], w[3]);
            static_cast<void>(schrittTabelle->AddEntry(0, text));  // a full log drops entries; never fails
            beschaeftigt = true;
        }
        nummer = Standard(nummer, 3);
        int status = 0;
        try {
            static_cast<void>(ueberwachung.Reset());  // cannot fail
            std::unique_ptr<BPMoireFilter011> filter;
            // The filter is built anew for each call, so parameters, limit, monitor and time table
            // must all be set before Filterung. Both variants read their parameters from block
            // 7001.
            if (nummer == 7002)
                filter = std::make_unique<BPMoireFilter011>();
            else
                filter = std::make_unique<BPMoireFilter013>();
            filter->SetParameter(bloecke[BlockIndex(7001)].i);
            int gwMax = GwMax();
            static_cast<void>(filter->SetGwMax(&gwMax));  // stores the value, answers 1
            filter->SetAblaufUeberwachung(&ueberwachung);
            filter->SetTimeTable(laufTabelle.get());
            ueberwachung.gesamt = 25;
            status = filter->Filterung(bereich, ein, a1, a2, a3, a4, a5);
            static_cast<void>(ueberwachung.Schritt(25));  // an abort is thrown, not answered
        } catch (int code) {
            status = code;
        } catch (const std::bad_alloc&) {
            // Turned into status 2 here rather than further out, so that the end entry below is
            // still written.
            status = 2;
        }
        std::snprintf(text, sizeof text, "Ende : %d %d %d %d", w[0], w[1], w[2], w[3]);
        // The closing entry has id 1 when this call started the log, and 0 when it is nested.
        static_cast<void>(schrittTabelle->AddEntry(eigen ? 1 : 0, text));  // a full log drops entries; never fails
        beschaeftigt = false;
        return status;
    });
}

int RalixInterpolationsInterface1::SigmaMoireFiltern(int nummer, CI2Matrix* ein0, CI2Matrix* ein1, CI2Matrix* ein2,
                                                     CI2Matrix* aus0, CI2Matrix* aus1, CI2Matrix* aus2)
{
    return Geschuetzt([&]() -> int {
        // Only 8004 selects sigmaMoire003; every other number runs sigmaMoire004.
        SigmaMoireFilter000& filter = nummer == 8004 ? static_cast<SigmaMoireFilter000&>(sigmaMoire003)
                                                     : static_cast<SigmaMoireFilter000&>(sigmaMoire004);
        try {
            static_cast<void>(ueberwachung.Reset());  // cannot fail
            const int gesamt = filter.AnzahlSchritte(0, 0);
            ueberwachung.gesamt = gesamt;
            const int status = filter.FilterungRGB(ein0, ein1, ein2, aus0, aus1, aus2);
            static_cast<void>(ueberwachung.Schritt(gesamt));  // an abort is thrown, not answered
            return status;
        } catch (int code) {
            return code;
        }
    });
}
