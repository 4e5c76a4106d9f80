// What the development benchmarks share: the development facade set up for
// one demosaicing choice, and the peers' developments of the same mosaic
// (LibRaw and OpenCV, where the program was built with them). Every
// development here gives interleaved 8-bit RGB on the mosaic's linear scale:
// white gains 1, no colour matrix, a linear curve to the frame's maximum.
#pragma once

#include "BildEntwicklungInterface1.h"
#include "ListenWerte.h"
#include "ProzessPrmListe2.h"

#ifdef PC2_LIBRAW_PEER
#include <libraw.h>
#endif
#ifdef PC2_OPENCV_PEER
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

// A demosaicing choice of the facade: function 0 (list 3000, into planes),
// 36 (list 12000, the one-pass pipeline into planes) or 37 (list 13000, the
// one-pass pipeline into 8 bits) with one of its algorithm numbers; the
// planes of 0 and 36 go into 8 bits through function 57's output table.
// Function -1 takes the lists of a parameter text instead.
struct DemosaikWahl {
    int fkt = -1;
    int argument = 0;
};

// The facade of one choice, one parallel mode and one worker-set count,
// kept over frames of any size as a host keeps it.
class KitEntwicklung {
public:
    // text: the parameter text for fkt -1 (ignored otherwise); farbStufe: a
    // function of list 2000 run on the planes (-1: none).
    KitEntwicklung(DemosaikWahl wahl, const std::string& text, int maximum, int modus, int sets, int farbStufe = -1)
        : maximum_(maximum)
    {
        // A set-up the facade refuses leaves the kit not ready: timing a
        // refused development would time nothing.
        if (wahl.fkt < 0) {
            if (text.empty() || prm_.ReadTextBuffer(int(text.size()), text.c_str()) != 0)
                return;
            if (be_->SetzePrmListe(&prm_, 0, 0) != 0)
                return;
        } else {
            if (be_->SetzePrmListe(&prm_, 0, 0) != 0)
                return;
            // Block 5000: the chosen demosaicing list's position (2: 3000,
            // 6: 12000, 7: 13000) at variant 0, the other two off.
            int wahlBlock[14] = {};
            wahlBlock[2] = wahl.fkt == 0 ? 0 : -1;
            wahlBlock[6] = wahl.fkt == 36 ? 0 : -1;
            wahlBlock[7] = wahl.fkt == 37 ? 0 : -1;
            be_->SetzePrmWerte(5000, wahlBlock, nullptr);
            const int liste = wahl.fkt == 0 ? 3000 : wahl.fkt == 36 ? 12000 : 13000;
            ListeSetzen(liste, {{wahl.fkt, 0, wahl.argument, 0}});
            if (farbStufe >= 0)
                ListeSetzen(2000, {{farbStufe, 0, -1, 0}});
            if (wahl.fkt != 37)
                ListeSetzen(14000, {{57, 0, 0, 0}});
        }
        const int parallel[3] = {modus, sets, 0};
        be_->SetzePrmWerte(7000, parallel, nullptr);
        // Neutral colour and a linear curve: white gains 1, the power curve
        // with exponent 1, the frame's maximum.
        int ki[30] = {};
        double kd[16] = {};
        if (be_->HolePrmWerte(4000, ki, kd) != 0)
            return;
        ki[1] = 0;
        ki[2] = maximum;
        kd[0] = kd[1] = kd[2] = 1.0;
        kd[3] = 1.0;
        be_->SetzePrmWerte(4000, ki, kd);
        bereit_ = true;
    }

    bool Bereit() const { return bereit_; }

    // The mosaic (red at the top-left site) into rows x columns x 3 bytes.
    int Lauf(uint16_t* mosaik, int rows, int columns, uint8_t* rgb)
    {
        // Development rewrites block 6000 to describe its result: the
        // frame's black level, maximum and phase go in before every frame.
        const int inOut[11] = {0, 0, maximum_, 0, 0, 0, 0, 0, 0, 0, 0};
        be_->SetzePrmWerte(6000, inOut, nullptr);
        CI2Matrix ein{rows, columns, mosaik};
        C3I1Matrix aus;
        aus.rows = rows;
        aus.columns = columns;
        aus.data = rgb;
        return be_->ProcessingBM_I2_RGB_CI1(&ein, &aus);
    }

    BildEntwicklungInterface1& Fassade() { return *be_; }

private:
    void ListeSetzen(int id, std::initializer_list<std::array<int, 4>> eintraege)
    {
        fixtures::ListeSetzen(*be_, id, eintraege);
    }

    ProzessPrmListe2 prm_;
    std::unique_ptr<BildEntwicklungInterface1> be_{ErzeugeBildEntwicklungInterface1(0)};
    int maximum_;
    bool bereit_ = false;
};

#ifdef PC2_LIBRAW_PEER
// user_qual 0 .. 4.
inline const char* const kLibRawVerfahren[5] = {"bilinear", "VNG", "PPG", "AHD", "DCB"};

// From a mosaic in memory (red at the top-left site, black 0) to LibRaw's
// 8-bit RGB image; rgb (rows x columns x 3) receives it when given. 0 or
// LibRaw's error.
inline int LibRawEntwickeln(LibRaw& raw, uint16_t* mosaik, int rows, int columns, int maximum, int qual,
                            uint8_t* rgb)
{
    const std::size_t n = std::size_t(rows) * std::size_t(columns);
    int bits = 1;
    while ((1 << bits) - 1 < maximum)
        ++bits;
    int e = raw.open_bayer(reinterpret_cast<unsigned char*>(mosaik), unsigned(n * 2), uint16_t(columns),
                           uint16_t(rows), 0, 0, 0, 0, 0, LIBRAW_OPENBAYER_RGGB, 16 - bits, 0, 0);
    if (e == LIBRAW_SUCCESS) {
        auto& p = raw.imgdata.params;
        p.user_qual = qual;
        p.output_bps = 8;
        p.no_auto_bright = 1;
        // Linear output in raw colour with white gains 1. The unused bits
        // alone leave the white point at 65535 (a quarter of the brightness
        // and PSNR near 10 dB for 14 bits): the frame's maximum is given as
        // the saturation, and kept even where the data do not reach it.
        p.gamm[0] = p.gamm[1] = 1.0;
        p.output_color = 0;
        for (float& m : p.user_mul)
            m = 1.0f;
        p.user_sat = maximum;
        p.adjust_maximum_thr = 0.0f;
        e = raw.unpack();
    }
    if (e == LIBRAW_SUCCESS)
        e = raw.dcraw_process();
    libraw_processed_image_t* bild = nullptr;
    if (e == LIBRAW_SUCCESS)
        bild = raw.dcraw_make_mem_image(&e);
    if (bild && e == LIBRAW_SUCCESS && rgb) {
        if (bild->type != LIBRAW_IMAGE_BITMAP || bild->colors != 3 || bild->bits != 8 || bild->width != columns ||
            bild->height != rows)
            e = LIBRAW_UNSPECIFIED_ERROR;
        else
            std::copy(bild->data, bild->data + n * 3, rgb);
    }
    LibRaw::dcraw_clear_mem(bild);
    raw.recycle();
    return e;
}
#endif

#ifdef PC2_OPENCV_PEER
// OpenCV names a Bayer pattern by the two sites that follow the top-left
// one on the second row: red at (0, 0) is its "BG".
constexpr int kCvBilinear = cv::COLOR_BayerBG2RGB;
constexpr int kCvKanten = cv::COLOR_BayerBG2RGB_EA;

// OpenCV's demosaicing of the 16-bit mosaic and the conversion to 8 bits,
// kept over frames so that its 16-bit result is not made anew each time.
struct OpenCvEntwicklung {
    cv::Mat rgb16;

    // Into rgb (rows x columns x 3), each value times skala rounded to the
    // nearest; false when OpenCV wrote elsewhere.
    bool Lauf(uint16_t* mosaik, int rows, int columns, int code, double skala, uint8_t* rgb)
    {
        cv::Mat ein(rows, columns, CV_16UC1, mosaik);
        cv::Mat rgb8(rows, columns, CV_8UC3, rgb);
        cv::cvtColor(ein, rgb16, code);
        rgb16.convertTo(rgb8, CV_8U, skala);
        return rgb8.data == rgb;
    }
};
#endif
