#pragma once

#include "BMFarbinterpolationD008.h"

// D008's method with one re-estimation of green in place of the second
// green pass: the first weighting writes its full green image into plane 1,
// and one pass re-estimates green at the measured green sites of that image
// from two directional estimates that carry their own error measure.
class BMFarbinterpolationD012 : public BMFarbinterpolationD008 {
public:
    int Farbinterpolation(CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* plane1, CI2Matrix* plane2,
                          CI2Matrix* plane3) override;
    int GesamtRand() override;
    int SetzeBereichUndBild(CBereich_Offset* region, CI2Matrix* mosaic) override;
    int AusgabeGeometrieSetzen() override;

    // Green at the cell's BR or TL from the two weighted estimates on the
    // step source, into plane 2.
    virtual void GruenAufBlauInterpolation1AmBlau(std::ptrdiff_t q, std::ptrdiff_t p);
    virtual void GruenAufBlauInterpolation1AmRot(std::ptrdiff_t q, std::ptrdiff_t p);
    // The directional estimates; their residual is left in schaetzRest.
    virtual int GruenHorizontalGewichtet(const uint16_t* site);
    virtual int GruenVertikalGewichtet(const uint16_t* site);

    long long schaetzRest = 0;

    template <class K> int GruenAusGewichteten(const uint16_t* site);
    // Steps from the initialisation's log entry to the return to the mosaic
    // after the green re-estimation; the index of the next step.
    template <class K> int GruenStufen();
    template <class K> int GruenSchritt(int index);
    template <class K> int TonInterpolationSchritt(int index);
    template <class K>
    int LaufD012(CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* plane1, CI2Matrix* plane2, CI2Matrix* plane3);

protected:
    long long GruenGewichtet(const uint16_t* site, std::ptrdiff_t step);
    // The run's step count for a smoothing count.
    virtual int SchrittZahl() const;
};
