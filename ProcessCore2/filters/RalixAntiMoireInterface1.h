#pragma once

#include "AblaufUeberwachung.h"
#include "CI2Matrix.h"
#include "CTimeTable.h"
#include "MaskMoireFilter000.h"
#include "SigmaMoireFilter000.h"

#include <cstdint>
#include <memory>

// The anti-moire facade: two sigma moire filters (function 8004, and 8005
// with every other number) and the mask moire filter (10002) behind
// settings by number and parameter blocks by id. Every run resets the
// facade's monitor, sets its total to the filter's step count, runs the
// filter and returns its result, or the monitor's abort code.
class RalixAntiMoireInterface {
public:
    RalixAntiMoireInterface() = default;
    virtual ~RalixAntiMoireInterface() = default;
    RalixAntiMoireInterface(const RalixAntiMoireInterface&) = delete;
    RalixAntiMoireInterface& operator=(const RalixAntiMoireInterface&) = delete;

    [[nodiscard]] virtual int Version(int* a, int* b, int* c) = 0;
    [[nodiscard]] virtual int Reserviert() = 0;
    // Settings by number; the record is a row of 64-bit words.
    [[nodiscard]] virtual int SetzeEinstellung(int id, const uint64_t* werte) = 0;
    [[nodiscard]] virtual int SetzePrmWerte(int id, const int* werte) = 0;
    [[nodiscard]] virtual int HoleEinstellung(int id, uint64_t* werte) = 0;
    [[nodiscard]] virtual int HolePrmWerte(int id, int* werte) = 0;
    [[nodiscard]] virtual int PrmGroesse(int id, int* ints, int* doubles) = 0;
    [[nodiscard]] virtual int SigmaMoire(int id, CI2Matrix* in1, CI2Matrix* in2, CI2Matrix* in3, CI2Matrix* out1, CI2Matrix* out2,
                           CI2Matrix* out3) = 0;
    [[nodiscard]] virtual int MaskMoireRGB24(int id, int width, CI1Matrix* mask, CI1Matrix* in, CI1Matrix* out) = 0;
    [[nodiscard]] virtual int MaskMoireRGB8(int id, CI1Matrix* mask, CI1Matrix* in1, CI1Matrix* in2, CI1Matrix* in3,
                              CI1Matrix* out1, CI1Matrix* out2, CI1Matrix* out3) = 0;
    [[nodiscard]] virtual int MaskMoireRGB16(int id, CI1Matrix* mask, CI2Matrix* in1, CI2Matrix* in2, CI2Matrix* in3,
                               CI2Matrix* out1, CI2Matrix* out2, CI2Matrix* out3) = 0;
    virtual CTimeTable* HoleTimeTable(int id) = 0;
};

class RalixAntiMoireInterface1 : public RalixAntiMoireInterface {
public:
    // What a run returns when a progress callback asks it to stop: non-zero,
    // so that an abort never reads as success.
    static constexpr int kAbbruchCode = 5;

    // The filters report to the facade's monitor, so a callback's abort
    // reaches the caller.
    RalixAntiMoireInterface1();

    [[nodiscard]] int Version(int* a, int* b, int* c) override;
    [[nodiscard]] int Reserviert() override { return 0; }
    [[nodiscard]] int SetzeEinstellung(int id, const uint64_t* werte) override;
    [[nodiscard]] int SetzePrmWerte(int id, const int* werte) override;
    [[nodiscard]] int HoleEinstellung(int id, uint64_t* werte) override;
    [[nodiscard]] int HolePrmWerte(int id, int* werte) override;
    [[nodiscard]] int PrmGroesse(int id, int* ints, int* doubles) override;
    [[nodiscard]] int SigmaMoire(int id, CI2Matrix* in1, CI2Matrix* in2, CI2Matrix* in3, CI2Matrix* out1, CI2Matrix* out2,
                   CI2Matrix* out3) override;
    [[nodiscard]] int MaskMoireRGB24(int id, int width, CI1Matrix* mask, CI1Matrix* in, CI1Matrix* out) override;
    [[nodiscard]] int MaskMoireRGB8(int id, CI1Matrix* mask, CI1Matrix* in1, CI1Matrix* in2, CI1Matrix* in3, CI1Matrix* out1,
                      CI1Matrix* out2, CI1Matrix* out3) override;
    [[nodiscard]] int MaskMoireRGB16(int id, CI1Matrix* mask, CI2Matrix* in1, CI2Matrix* in2, CI2Matrix* in3, CI2Matrix* out1,
                       CI2Matrix* out2, CI2Matrix* out3) override;
    CTimeTable* HoleTimeTable(int id) override;

    SigmaMoireFilter000 sigma1, sigma2;
    MaskMoireFilter000 maske;
    int prm8001[2] = {10, 20};
    int prm10001[2] = {5, 0};
    int prm1999 = 0x3fff;
    int prm1003 = 100;
    std::unique_ptr<CTimeTable> timeTable;
    AblaufUeberwachung ueberwachung;

private:
    template <class Run>
    [[nodiscard]] int Lauf(int schritte, Run&& run);
};

// The caller deletes the facade through its virtual destructor.
RalixAntiMoireInterface1* ErzeugeRalixAntiMoireInterface1();
