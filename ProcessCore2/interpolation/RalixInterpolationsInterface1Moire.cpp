#include "RalixInterpolationsInterface1.h"

int RalixInterpolationsInterface1::SiebmoireFiltern(int nummer, CBereich_Offset* bereich, CI2Matrix* ein0,
                                                    CI2Matrix* ein1, CI2Matrix* ein2, CI2Matrix* aus0,
                                                    CI2Matrix* aus1, CI2Matrix* aus2)
{
    RGBMoireFilter000* filter = Siebmoire(nummer);
    if (!filter)
        filter = &rgbMoire006;
    // Inside a demosaicing run the chain's progress is already set up.
    if (!laufAktiv)
        SetzeFortschritt(nummer, 0, 0, 0, AnzahlSchritte(nummer, bereich, ein0));
    filter->GwMax = GwMax();
    try {
        return filter->FilterungRGB(bereich, ein0, ein1, ein2, aus0, aus1, aus2);
    } catch (int code) {
        return code;
    }
}

int RalixInterpolationsInterface1::FarbGlaetten(int nummer, CI2Matrix* ein0, CI2Matrix* ein1, CI2Matrix* ein2,
                                                CI2Matrix* aus0, CI2Matrix* aus1, CI2Matrix* aus2)
{
    FarbGlaettung000& glaettung = nummer == 9003 ? static_cast<FarbGlaettung000&>(farbGlaettung002)
                                                 : static_cast<FarbGlaettung000&>(farbGlaettung001);
    try {
        ueberwachung.Reset();
        const int gesamt = glaettung.AnzahlSchritte();
        ueberwachung.gesamt = gesamt;
        const int status = glaettung.Farbglaettung(ein0, ein1, ein2, aus0, aus1, aus2);
        ueberwachung.Schritt(gesamt);
        return status;
    } catch (int code) {
        return code;
    }
}
