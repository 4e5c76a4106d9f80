/*
 * Converts images between RGB and luma-chroma forms with two settable 3 x 3 matrices, and moves
 * those matrices to and from keyed parameter lists. Id 1000 selects the RGB-to-YUV matrix and 2000
 * the reverse one; MatrixVon and NamePuffer turn an id into the member behind it. Values from
 * outside enter through SetzeBlock or the two matrix setters, which insist on 3 x 3 because the
 * kernels receive a bare pointer to the coefficients. A conversion restarts the shared time table,
 * checks its image, runs one kernel and logs an end entry, so the table describes the latest
 * conversion.
 */
#include "RalixFarbraumtransformationsInterface1.h"

#include "FarbPrmBloecke.h"
#include "FarbraumKernel.h"
#include "ParamBlocks.h"
#include "ProzessPrm.h"
#include "ProzessPrmListe.h"

#include <algorithm>
#include <cstring>

namespace {

// The name queries answer 0 for an unknown id too, so this text is the caller's sign that the id
// has no block.
constexpr const char* kUnbekannt = "ID_UNBEKANNT_PRM";
// An id added here also needs its entry in kNamen, MatrixVon and NamePuffer: the constructor
// copies the standard name into the buffer without testing either for null.
constexpr int kBloecke[] = {1000, 2000};

struct StandardName {
    int id;
    const char* name;
};
constexpr StandardName kNamen[] = {{1000, "ID_RGB_YUV_PRM"}, {2000, "ID_YUV_RGB_PRM"}};

// Answers null for an id outside kNamen; the name queries then fall back to kUnbekannt.
const char* StandardNameVon(int id)
{
    for (const auto& n : kNamen)
        if (n.id == id)
            return n.name;
    return nullptr;
}

// The element count is tested beside the dimensions, since the kernels get the raw data pointer
// and no size.
[[nodiscard]] bool Ist3x3(const DMatrix& m)
{
    return m.rows == 3 && m.columns == 3 && m.Elemente() == 9;
}

// Pointers are tested before sizes so that nothing null is dereferenced. The second and third
// planes must match the first because the kernels get the rows and columns of r for all three: 480
// x 640 beside 240 x 320 is refused.
[[nodiscard]] bool Ebenen(const CI2Matrix* r, const CI2Matrix* g, const CI2Matrix* b)
{
    return r != nullptr && g != nullptr && b != nullptr && r->data != nullptr && g->data != nullptr &&
           b->data != nullptr && r->rows > 0 && r->columns > 0 && g->rows == r->rows && g->columns == r->columns &&
           b->rows == r->rows && b->columns == r->columns;
}

[[nodiscard]] bool Bytes(const C3I1Matrix* bild)
{
    return bild != nullptr && bild->data != nullptr && bild->rows > 0 && bild->columns > 0;
}

// Full-range BT.601 in the facade's order (Cr, Y, Cb).
constexpr double kRgbYuv[9] = {0.5, -0.418688, -0.081312, 0.299, 0.587, 0.114, -0.168736, -0.331264, 0.5};
// Rows give R, G, B and columns take Cr, Y, Cb. With chroma counted from zero, Cr 10, Y 100, Cb 0
// gives R = 14.02 + 100 = 114.02, G = 100 - 7.14 = 92.86 and B = 100.
constexpr double kYuvRgb[9] = {1.402, 1.0, 0.0, -0.714136, 1.0, -0.344136, 0.0, 1.0, 1.772};

} // namespace

RalixFarbraumtransformationsInterface1::RalixFarbraumtransformationsInterface1()
    : timeTable(std::make_unique<CTimeTable>())
{
    // The copy does not grow its target: it relies on the members being constructed as 3 x 3.
    std::copy(std::begin(kRgbYuv), std::end(kRgbYuv), rgbYuv.data.begin());
    std::copy(std::begin(kYuvRgb), std::end(kYuvRgb), yuvRgb.data.begin());
    for (int id : kBloecke)
        paramblocks::CopyName(NamePuffer(id), StandardNameVon(id));
}

int RalixFarbraumtransformationsInterface1::Version(int* a, int* b, int* c)
{
    if (a != nullptr)
        *a = 1;
    if (b != nullptr)
        *b = 2;
    if (c != nullptr)
        *c = 0;
    return 0;
}

// Null marks an unknown id, and the block methods rely on that. The pointer leads to the member
// itself, so a write through it takes effect at the next conversion.
DMatrix* RalixFarbraumtransformationsInterface1::MatrixVon(int id)
{
    return id == 1000 ? &rgbYuv : id == 2000 ? &yuvRgb : nullptr;
}

char* RalixFarbraumtransformationsInterface1::NamePuffer(int id)
{
    return id == 1000 ? rgbYuvName : id == 2000 ? yuvRgbName : nullptr;
}

// Takes columns before rows, then nine coefficients. A negative count means the length is unknown
// and the caller answers for it; ints {3, 3} with nDoubles 6 is refused, with nDoubles -1 nine
// values are read. All tests come before the copy, so a refusal (1) keeps the old matrix.
int RalixFarbraumtransformationsInterface1::SetzeBlock(int id, int nInts, const int* ints, int nDoubles,
                                                       const double* doubles)
{
    DMatrix* ziel = MatrixVon(id);
    if (ziel == nullptr || ints == nullptr || doubles == nullptr || (nInts >= 0 && nInts < 2))
        return 1;
    const int columns = ints[0], rows = ints[1];
    if (columns != 3 || rows != 3 || (nDoubles >= 0 && nDoubles < 9))
        return 1;
    std::copy(doubles, doubles + 9, ziel->data.begin());
    return 0;
}

// The interface carries no lengths, hence -1 twice: doubles must hold nine values whenever ints
// says 3 x 3. A refused block is also answered with 0.
int RalixFarbraumtransformationsInterface1::SetzePrmWerte(int id, const int* ints, const double* doubles)
{
    SetzeBlock(id, -1, ints, -1, doubles);
    return 0;
}

// Either array may be null to skip it; otherwise room for three ints and nine doubles is needed.
// An unknown id leaves both arrays unwritten.
int RalixFarbraumtransformationsInterface1::HolePrmWerte(int id, int* ints, double* doubles)
{
    const DMatrix* m = MatrixVon(id);
    if (m == nullptr)
        return 0;
    if (ints != nullptr)
        ints[0] = m->columns, ints[1] = m->rows, ints[2] = 0;
    if (doubles != nullptr)
        std::copy(m->data.begin(), m->data.end(), doubles);
    return 0;
}

// An unknown id gets an upper bound instead of an error: 2 * 3 * 3 = 18 doubles, against 9 for
// either real block.
int RalixFarbraumtransformationsInterface1::PrmGroesse(int id, int* nInts, int* nDoubles)
{
    const DMatrix* m = MatrixVon(id);
    int nD;
    if (m != nullptr)
        nD = m->rows * m->columns;
    else
        nD = 2 * std::max(rgbYuv.columns, yuvRgb.columns) * std::max(rgbYuv.rows, yuvRgb.rows);
    if (nInts != nullptr)
        *nInts = 3;
    if (nDoubles != nullptr)
        *nDoubles = nD;
    return 0;
}

int RalixFarbraumtransformationsInterface1::PrmName(int id, char* out)
{
    const char* n = NamePuffer(id);
    if (out != nullptr)
        paramblocks::CopyName(out, n != nullptr ? n : kUnbekannt);
    return 0;
}

int RalixFarbraumtransformationsInterface1::PrmStandardName(int id, char* out)
{
    const char* n = StandardNameVon(id);
    if (out != nullptr)
        paramblocks::CopyName(out, n != nullptr ? n : kUnbekannt);
    return 0;
}

// A null name restores the standard one. That lookup cannot give null here, since both ids with a
// buffer stand in kNamen.
int RalixFarbraumtransformationsInterface1::SetzePrmName(int id, const char* name)
{
    char* puffer = NamePuffer(id);
    if (puffer != nullptr)
        paramblocks::CopyName(puffer, name != nullptr ? name : StandardNameVon(id));
    return 0;
}

// Searches the standard names, so a name given through SetzePrmName is not considered.
int RalixFarbraumtransformationsInterface1::PrmNameZuId(int* id, const char* name)
{
    if (id != nullptr)
        *id = paramblocks::IdOfName(kNamen, &StandardName::name, name);
    return 0;
}

int RalixFarbraumtransformationsInterface1::SchreibePrmBlock(int id, int index, ProzessPrmListe* liste)
{
    const DMatrix* m = MatrixVon(id);
    if (liste == nullptr || m == nullptr)
        return 0;
    int ints[3];
    double doubles[9];
    static_cast<void>(HolePrmWerte(id, ints, doubles));  // cannot fail
    // Index 3 of the YUV-to-RGB matrix is filed under {8, 2000, 3}. The old block under the key is
    // removed before the push, so saving again replaces it.
    const int key[3] = {kModulCode, id, index};
    ProzessPrm block;
    static_cast<void>(block.Set(3, key, 3, ints, 9, doubles, NamePuffer(id)));  // fixed counts and arrays: accepted
    static_cast<void>(liste->RemoveByKey(3, key));  // an absent block is nothing to remove
    static_cast<void>(liste->PushFront(block));  // answers 0, or throws when memory runs out
    return 0;
}

int RalixFarbraumtransformationsInterface1::SchreibeAllePrmBloecke(ProzessPrmListe* liste, int index)
{
    for (int id : kBloecke)
        static_cast<void>(SchreibePrmBlock(id, index, liste));  // cannot fail
    return 0;
}

int RalixFarbraumtransformationsInterface1::LesePrmBlock(int id, int index, ProzessPrmListe* liste)
{
    if (liste == nullptr || MatrixVon(id) == nullptr)
        return 0;
    const int key[3] = {kModulCode, id, index};
    ProzessPrm block;
    if (liste->FindByKey(3, key, block) != 0)
        return 0;
    // The stored lengths go along, so a block with too few values is refused. The name follows
    // only after the matrix was taken, which keeps the two from different blocks from mixing.
    if (SetzeBlock(id, block.IPrmLen, block.IPrm.data(), block.DPrmLen, block.DPrm.data()) == 0)
        SetzePrmName(id, block.name);
    return 0;
}

int RalixFarbraumtransformationsInterface1::LeseAllePrmBloecke(ProzessPrmListe* liste, int index)
{
    for (int id : kBloecke)
        static_cast<void>(LesePrmBlock(id, index, liste));  // a block that is absent or refused is skipped
    return 0;
}

int RalixFarbraumtransformationsInterface1::LoeschePrmBlock(int id, int index, ProzessPrmListe* liste)
{
    if (liste != nullptr)
        paramblocks::Remove(*liste, kModulCode, id, index);
    return 0;
}

int RalixFarbraumtransformationsInterface1::PrmBloeckeInListe(int id, int capacity, int* count, int* indices,
                                                              ProzessPrmListe* liste)
{
    farbprm::Varianten(liste, kModulCode, id, capacity, count, indices);
    return 0;
}

int RalixFarbraumtransformationsInterface1::PrmIdListe(int capacity, int* count, int* ids)
{
    return farbprm::IdListe(kBloecke, capacity, count, ids);
}

int RalixFarbraumtransformationsInterface1::SetzeRGBYUVMatrix(const DMatrix& m)
{
    if (!Ist3x3(m))
        return 1;
    static_cast<void>(rgbYuv.Assign(m));  // throws when it cannot allocate
    return 0;
}

int RalixFarbraumtransformationsInterface1::SetzeYUVRGBMatrix(const DMatrix& m)
{
    if (!Ist3x3(m))
        return 1;
    static_cast<void>(yuvRgb.Assign(m));  // throws when it cannot allocate
    return 0;
}

int RalixFarbraumtransformationsInterface1::HoleRGBYUVMatrix(DMatrix* m)
{
    if (m != nullptr)
        static_cast<void>(m->Assign(rgbYuv));  // throws when it cannot allocate
    return 0;
}

int RalixFarbraumtransformationsInterface1::HoleYUVRGBMatrix(DMatrix* m)
{
    if (m != nullptr)
        static_cast<void>(m->Assign(yuvRgb));  // throws when it cannot allocate
    return 0;
}

// Clears the entries of the previous conversion, so a caller must read the table before starting
// another. Kind 0 marks the start, kind 1 the end.
void RalixFarbraumtransformationsInterface1::Start()
{
    static_cast<void>(timeTable->Reset());  // cannot fail
    static_cast<void>(timeTable->AddEntry(0, "Start"));  // a full log drops entries; never fails
}

void RalixFarbraumtransformationsInterface1::Ende(const char* label)
{
    static_cast<void>(timeTable->AddEntry(1, label));  // a full log drops entries; never fails
}

// The second argument is ignored: this path uses the settable matrix whatever its value. Start and
// end are logged even when the image is unusable.
int RalixFarbraumtransformationsInterface1::RGBNachYUV8(C3I1Matrix* bild, int)
{
    Start();
    if (Bytes(bild))
        // A refused image is left as it came: the operation answers 0 either way
        static_cast<void>(FarbTransformationInt_RGB_YUV8(rgbYuv.data.data(), *bild));
    Ende("FarbTransformationInt_RGB_YUV");
    return 0;
}

int RalixFarbraumtransformationsInterface1::YUVNachRGB8(C3I1Matrix* bild, int)
{
    Start();
    if (Bytes(bild))
        // A refused image is left as it came: the operation answers 0 either way
        static_cast<void>(FarbTransformationInt_YUV_RGB8(yuvRgb.data.data(), *bild));
    Ende("FarbTransformationInt_YUV_RGB");
    return 0;
}

int RalixFarbraumtransformationsInterface1::RGBNachYUV422(C3I1Matrix* bild, int)
{
    Start();
    if (Bytes(bild))
        // A refused image is left as it came: the operation answers 0 either way
        static_cast<void>(FarbTransformationInt_RGB_YUV422(rgbYuv.data.data(), *bild));
    Ende("FarbTransformationInt_RGB_YUV422");
    return 0;
}

// Method 1 uses the fixed coefficients, so SetzeRGBYUVMatrix has no influence on it; any other
// value uses the settable matrix.
int RalixFarbraumtransformationsInterface1::RGBNachYUV(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum,
                                                       int methode)
{
    Start();
    // Tested once before r is dereferenced; missing planes skip the kernel but still produce the
    // end entry.
    const bool da = Ebenen(r, g, b);
    if (methode == 1) {
        if (da)
            // A refused image is left as it came: the operation answers 0 either way
            static_cast<void>(FarbTransformation_RGB_YCC(maximum, r->rows, r->columns, r->data, g->data, b->data));
        Ende("FarbTransformation_RGB_YCC");
    } else {
        if (da)
            // A refused image is left as it came: the operation answers 0 either way
            static_cast<void>(FarbTransformationInt_RGB_YUV(maximum, rgbYuv.data.data(), r->rows, r->columns, r->data, g->data,
                                          b->data));
        Ende("FarbTransformationInt_RGB_YUV");
    }
    return 0;
}

// Mirrors RGBNachYUV with yuvRgb: the planes come in as chroma 1, luma, chroma 2 and leave as R,
// G, B.
int RalixFarbraumtransformationsInterface1::YUVNachRGB(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum,
                                                       int methode)
{
    Start();
    const bool da = Ebenen(r, g, b);
    if (methode == 1) {
        if (da)
            // A refused image is left as it came: the operation answers 0 either way
            static_cast<void>(FarbTransformation_YCC_RGB(maximum, r->rows, r->columns, r->data, g->data, b->data));
        Ende("FarbTransformation_YCC_RGB");
    } else {
        if (da)
            // A refused image is left as it came: the operation answers 0 either way
            static_cast<void>(FarbTransformationInt_YUV_RGB(maximum, yuvRgb.data.data(), r->rows, r->columns, r->data, g->data,
                                          b->data));
        Ende("FarbTransformationInt_YUV_RGB");
    }
    return 0;
}
