#pragma once

#include "AblaufUeberwachung.h"
#include "CI2Matrix.h"
#include "CTimeTable.h"

#include <memory>

// Colour moire removal by low-pass filtering chromaticity: each pixel's
// shares of the first and third colour in its colour sum are smoothed with
// a box filter, and the first and third colour are rebuilt from the
// smoothed shares and the unchanged green. Runs for interleaved 8-bit RGB
// (three bytes a pixel: first colour, green, third colour; the record's
// columns are its row length in bytes), three 8-bit planes and three 16-bit
// planes, each over the whole image ("Mask") or over the pixels a mask
// marks ("Sigma"): there the shares are averaged over the marked pixels of
// each box only, and only marked pixels change. A masked run whose mask has
// no samples runs the whole-image run of its form.
//
// Every run returns 0, or the caught code after freeing its work images:
// 8 an image or mask of another size (nothing written), 7 an image too
// small for any box, 2 no memory, or the monitor's abort code.
class MaskMoireFilter000 {
public:
    MaskMoireFilter000();
    virtual ~MaskMoireFilter000() = default;
    MaskMoireFilter000(const MaskMoireFilter000&) = delete;
    MaskMoireFilter000& operator=(const MaskMoireFilter000&) = delete;

    [[nodiscard]] virtual int FilterungRGB24(int width, CI1Matrix* in, CI1Matrix* out);
    [[nodiscard]] virtual int FilterungRGB24Maske(int width, CI1Matrix* mask, CI1Matrix* in, CI1Matrix* out);
    [[nodiscard]] virtual int FilterungRGB8(CI1Matrix* in1, CI1Matrix* in2, CI1Matrix* in3, CI1Matrix* out1, CI1Matrix* out2,
                              CI1Matrix* out3);
    [[nodiscard]] virtual int FilterungRGB8Maske(CI1Matrix* mask, CI1Matrix* in1, CI1Matrix* in2, CI1Matrix* in3, CI1Matrix* out1,
                                   CI1Matrix* out2, CI1Matrix* out3);
    [[nodiscard]] virtual int FilterungRGB16Maske8(CI1Matrix* mask, CI2Matrix* in1, CI2Matrix* in2, CI2Matrix* in3,
                                     CI2Matrix* out1, CI2Matrix* out2, CI2Matrix* out3);
    [[nodiscard]] virtual int FilterungRGB16(CI2Matrix* in1, CI2Matrix* in2, CI2Matrix* in3, CI2Matrix* out1, CI2Matrix* out2,
                               CI2Matrix* out3);
    [[nodiscard]] virtual int FilterungRGB16Maske16(CI2Matrix* mask, CI2Matrix* in1, CI2Matrix* in2, CI2Matrix* in3,
                                      CI2Matrix* out1, CI2Matrix* out2, CI2Matrix* out3);

    // Rows x 10: the monitor advances one position per row of pixels.
    [[nodiscard]] virtual int AnzahlSchritte(int, const CI1Matrix* image) { return image ? image->rows * 10 : 0; }
    [[nodiscard]] virtual int AnzahlSchritte16(int, const CI2Matrix* image) { return image ? image->rows * 10 : 0; }
    [[nodiscard]] virtual int LogText(const char* text);
    virtual int SetAblaufUeberwachung(AblaufUeberwachung* monitor);
    // Filter length and marking threshold, a value of 0 or less taken as 1.
    virtual int SetParameter(const int* values);
    [[nodiscard]] virtual int GetParameter(int* values);

    CTimeTable* GetTimeTable() { return timeTable.get(); }

    AblaufUeberwachung* ablaufUeberwachung = nullptr;
    int rows = 0;
    int columns = 0;
    int schrittZaehler = 0;
    std::unique_ptr<CTimeTable> timeTable;
    int GwMax = 0x3fff;
    // The share scale: a pixel's colour sum is ColMax units. Fixed, since
    // larger values would overflow the products of the rebuild.
    static constexpr int ColMax = 0x3fff;
    int FilterLen = 5;
    int gespeicherteFilterLen = 5;
    int MarkierSwl = 0;

    // One image form's pixel access (defined with the runs).
    struct Form;
    // Work images of a run: smoothed shares (A, B), marks or shares (C),
    // counts or shares (D).
    OwnedI2Matrix A, B, C, D;

private:
    // A run's frame: start entry, work images, steps(pixel count), and the
    // work images released on every path.
    template <class Steps>
    [[nodiscard]] int Lauf(const Form& form, const char* startText, Steps&& steps);
    [[nodiscard]] int Ganz(Form& form);
    [[nodiscard]] int Maskiert(Form& form, const uint8_t* m8, const uint16_t* m16, int stride, const char* maskenText);
    // Geometry, the filter length shortened to what the image allows, and
    // the work images.
    void Init(int r, int c);
    void Freigabe();
    void Eintrag(const char* format, int value = 0);
    void Fortschritt(long long units);
};
