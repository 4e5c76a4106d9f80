#pragma once

#include "CI2Matrix.h"
#include "CTimeTable.h"
#include "DMatrix.h"

#include <memory>

class ProzessPrmListe;

// Conversions between RGB and luma-chroma forms: three 16-bit planes by a
// settable matrix (YUV) or by fixed coefficients (YCC), and interleaved
// 8-bit images. Converted planes and bytes hold chroma 1, luma, chroma 2;
// the RGB-to-YUV matrix produces them in that row order and the YUV-to-RGB
// matrix takes them in that column order. Both matrices travel as
// parameter blocks of module 8. One instance belongs to one thread.
class RalixFarbraumtransformationsInterface {
public:
    virtual ~RalixFarbraumtransformationsInterface() = default;

    [[nodiscard]] virtual int Version(int* a, int* b, int* c) = 0;
    [[nodiscard]] virtual int Reserviert() = 0;
    [[nodiscard]] virtual int SetzePrmWerte(int id, const int* ints, const double* doubles) = 0;
    [[nodiscard]] virtual int HolePrmWerte(int id, int* ints, double* doubles) = 0;
    [[nodiscard]] virtual int PrmGroesse(int id, int* nInts, int* nDoubles) = 0;
    [[nodiscard]] virtual int PrmName(int id, char* out) = 0;
    [[nodiscard]] virtual int PrmStandardName(int id, char* out) = 0;
    [[nodiscard]] virtual int SetzePrmName(int id, const char* name) = 0;
    [[nodiscard]] virtual int PrmNameZuId(int* id, const char* name) = 0;
    [[nodiscard]] virtual int SchreibePrmBlock(int id, int index, ProzessPrmListe* liste) = 0;
    [[nodiscard]] virtual int SchreibeAllePrmBloecke(ProzessPrmListe* liste, int index) = 0;
    [[nodiscard]] virtual int LesePrmBlock(int id, int index, ProzessPrmListe* liste) = 0;
    [[nodiscard]] virtual int LeseAllePrmBloecke(ProzessPrmListe* liste, int index) = 0;
    [[nodiscard]] virtual int LoeschePrmBlock(int id, int index, ProzessPrmListe* liste) = 0;
    [[nodiscard]] virtual int PrmBloeckeInListe(int id, int capacity, int* count, int* indices, ProzessPrmListe* liste) = 0;
    [[nodiscard]] virtual int PrmIdListe(int capacity, int* count, int* ids) = 0;
    [[nodiscard]] virtual int SetzeRGBYUVMatrix(const DMatrix& m) = 0;
    [[nodiscard]] virtual int SetzeYUVRGBMatrix(const DMatrix& m) = 0;
    [[nodiscard]] virtual int HoleRGBYUVMatrix(DMatrix* m) = 0;
    [[nodiscard]] virtual int HoleYUVRGBMatrix(DMatrix* m) = 0;
    [[nodiscard]] virtual int RGBNachYUV8(C3I1Matrix* bild, int methode) = 0;
    [[nodiscard]] virtual int RGBNachYUV(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum, int methode) = 0;
    [[nodiscard]] virtual int YUVNachRGB8(C3I1Matrix* bild, int methode) = 0;
    [[nodiscard]] virtual int YUVNachRGB(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum, int methode) = 0;
    [[nodiscard]] virtual int RGBNachYUV422(C3I1Matrix* bild, int methode) = 0;
    virtual CTimeTable* GetTimeTable() = 0;
};

class RalixFarbraumtransformationsInterface1 : public RalixFarbraumtransformationsInterface {
public:
    static constexpr int kModulCode = 8;
    static constexpr int kNameLaenge = 256;

    // Starts with the full-range BT.601 pair and the standard block names.
    RalixFarbraumtransformationsInterface1();
    ~RalixFarbraumtransformationsInterface1() override = default;

    RalixFarbraumtransformationsInterface1(const RalixFarbraumtransformationsInterface1&) = delete;
    RalixFarbraumtransformationsInterface1& operator=(const RalixFarbraumtransformationsInterface1&) = delete;

    int Version(int* a, int* b, int* c) override;
    [[nodiscard]] int Reserviert() override { return 0; }
    // Blocks of other shapes than 3 x 3 (or whose values are missing) are
    // not applied: the kernels read nine coefficients.
    int SetzePrmWerte(int id, const int* ints, const double* doubles) override;
    [[nodiscard]] int HolePrmWerte(int id, int* ints, double* doubles) override;
    int PrmGroesse(int id, int* nInts, int* nDoubles) override;
    [[nodiscard]] int PrmName(int id, char* out) override;
    [[nodiscard]] int PrmStandardName(int id, char* out) override;
    int SetzePrmName(int id, const char* name) override;
    int PrmNameZuId(int* id, const char* name) override;
    [[nodiscard]] int SchreibePrmBlock(int id, int index, ProzessPrmListe* liste) override;
    int SchreibeAllePrmBloecke(ProzessPrmListe* liste, int index) override;
    // A stored block that is no 3 x 3 matrix is left alone, name included.
    [[nodiscard]] int LesePrmBlock(int id, int index, ProzessPrmListe* liste) override;
    int LeseAllePrmBloecke(ProzessPrmListe* liste, int index) override;
    int LoeschePrmBlock(int id, int index, ProzessPrmListe* liste) override;
    int PrmBloeckeInListe(int id, int capacity, int* count, int* indices, ProzessPrmListe* liste) override;
    [[nodiscard]] int PrmIdListe(int capacity, int* count, int* ids) override;
    // 1 (old matrix kept) unless the matrix is 3 x 3.
    [[nodiscard]] int SetzeRGBYUVMatrix(const DMatrix& m) override;
    [[nodiscard]] int SetzeYUVRGBMatrix(const DMatrix& m) override;
    int HoleRGBYUVMatrix(DMatrix* m) override;
    int HoleYUVRGBMatrix(DMatrix* m) override;
    int RGBNachYUV8(C3I1Matrix* bild, int methode) override;
    int RGBNachYUV(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum, int methode) override;
    int YUVNachRGB8(C3I1Matrix* bild, int methode) override;
    int YUVNachRGB(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum, int methode) override;
    int RGBNachYUV422(C3I1Matrix* bild, int methode) override;
    CTimeTable* GetTimeTable() override { return timeTable.get(); }

private:
    int SetzeBlock(int id, int nInts, const int* ints, int nDoubles, const double* doubles);
    DMatrix* MatrixVon(int id);
    char* NamePuffer(int id);
    void Start();
    void Ende(const char* label);

    std::unique_ptr<CTimeTable> timeTable;
    DMatrix rgbYuv{3, 3};
    char rgbYuvName[kNameLaenge] = {};
    DMatrix yuvRgb{3, 3};
    char yuvRgbName[kNameLaenge] = {};
};
