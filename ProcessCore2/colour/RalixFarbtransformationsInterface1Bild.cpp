/*
 * Applies 3 x 3 colour matrices, lookup tables and gamut correction to separate planes, Bayer
 * mosaics and three-channel images by choosing a kernel and preparing its arguments. An operation
 * resolves its method number, restarts timeTable with a start entry, checks its inputs, folds any
 * white balance gains into the matrix, runs the kernel and logs a label. The matrices, type
 * numbers and default methods are members that must be set up before. Operations on separate
 * planes work in place and answer 0, while mosaic and table operations pass on the kernel's
 * status. Missing images also give 0, with the start entry alone in the log.
 */
#include "RalixFarbtransformationsInterface1.h"

#include "FarbTransformationBM.h"
#include "FassadenCode.h"
#include "FarbTransformationKernel.h"
#include "Tonkurven.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr const char* kInt = "FarbTransformationInt_3x3";
constexpr const char* kEinfach = "FarbTransformationEinfach_3x3";
constexpr const char* kDouble = "FarbTransformationDouble_3x3";
constexpr const char* kFloat = "FarbTransformationFloat_3x3";

// The kernels walk every plane (and an output) at the first image's size:
// images of other sizes are refused with 8, thrown to the operation's guard,
// before anything is written.
template <class A, class B>
void GleichGross(const A& a, const B& b)
{
    // Only rows and columns are touched, so one template serves two planes as well as an 8-bit
    // mosaic and its output. The pointers must have been tested before they are dereferenced for
    // this call.
    if (a.rows != b.rows || a.columns != b.columns)
        throw 8;
}

// Whether all three planes are there; planes of unequal sizes are refused.
[[nodiscard]] bool Ebenen(const CI2Matrix* r, const CI2Matrix* g, const CI2Matrix* b)
{
    // The pointers are tested before their data, and both before any size is read. A missing plane
    // answers false, which ends the operation with 0, while planes that are there but differ in
    // size leave by the exception.
    if (r == nullptr || g == nullptr || b == nullptr || r->data == nullptr || g->data == nullptr ||
        b->data == nullptr)
        return false;
    // Comparing g and b with r is enough, as two planes of r's size also match each other. The
    // kernel calls rely on this, because they pass r's columns and rows for all three planes.
    GleichGross(*r, *g);
    GleichGross(*r, *b);
    return true;
}

// Whether the 8-bit mosaic and its output are there; an output of another
// size is refused.
[[nodiscard]] bool MosaikUndZiel(const CI1Matrix* quelle, const CI2Matrix* ziel)
{
    if (quelle == nullptr || quelle->data == nullptr || ziel == nullptr || ziel->data == nullptr)
        return false;
    GleichGross(*quelle, *ziel);
    return true;
}

[[nodiscard]] bool Ist3x3(const DMatrix& m)
{
    // The element count is tested besides the shape because Falten reads data up to index 8 and
    // the kernels get a bare pointer without a length.
    return m.rows == 3 && m.columns == 3 && m.Elemente() == 9;
}

// The four plain kernels by method number (anything else: the integer one);
// returns the label of the kernel that ran.
int Einfach4(int methode, int maximum, const double* m, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b,
             const char* const labels[4], const char** label)
{
    // The kernels take columns before rows, the reverse of StartEintrag. Both come from r alone,
    // so Ebenen must have accepted the planes before this is called.
    const int c = r->columns, z = r->rows;
    // The label is set before the kernel runs, so it names the chosen kernel even when that kernel
    // refuses. Method 2 gives labels[2] and the double kernel, while 7 or -1 ends in the default
    // with labels[0].
    switch (methode) {
    case 1: *label = labels[1]; return FarbTransformationEinfach_3x3(maximum, m, c, z, r->data, g->data, b->data);
    case 2: *label = labels[2]; return FarbTransformationDouble_3x3(maximum, m, c, z, r->data, g->data, b->data);
    case 3: *label = labels[3]; return FarbTransformationFloat_3x3(maximum, m, c, z, r->data, g->data, b->data);
    default: *label = labels[0]; return FarbTransformationInt_3x3(maximum, m, c, z, r->data, g->data, b->data);
    }
}

// The order follows the case numbers in Einfach4. Reordering the entries would put wrong names in
// the log without changing any image.
constexpr const char* kLabels46[4] = {kInt, kEinfach, kDouble, kFloat};

} // namespace

// A negative number asks for the configured default, anything from 0 up is taken as given: methode
// -1 with index 17 answers verarbeitung[17]. The index is not checked, so a new operation must use
// a slot that exists there.
int RalixFarbtransformationsInterface1::Methode(int methode, int index) const
{
    return methode < 0 ? verarbeitung[index] : methode;
}

// The reset drops the entries of the previous operation and has to come before the first new
// entry, or that entry would be lost too. An image of 480 rows and 640 columns gives "Start : 480
// 640 0 0"; snprintf cuts a text that is too long and still terminates it.
void RalixFarbtransformationsInterface1::StartEintrag(int rows, int columns)
{
    static_cast<void>(timeTable->Reset());  // cannot fail
    char text[CTimeTable::kLabelSize];
    std::snprintf(text, sizeof text, "Start : %d %d %d %d", rows, columns, 0, 0);
    static_cast<void>(timeTable->AddEntry(0, text));  // a full log drops entries; never fails
}

// Operations call this after the kernel has returned, so one that gives up early or throws before
// that leaves no such entry.
void RalixFarbtransformationsInterface1::Eintrag(const char* label)
{
    static_cast<void>(timeTable->AddEntry(1, label));  // a full log drops entries; never fails
}

// Runs ahead of the operation's input checks so that refused calls are logged too, which is why a
// null image is accepted here and logged as 0 by 0. The resolved method is returned; operations
// without a choice of kernel ignore it.
int RalixFarbtransformationsInterface1::Kopf(int methode, int index, const CI2Matrix* erste)
{
    const int m = Methode(methode, index);
    StartEintrag(erste != nullptr ? erste->rows : 0, erste != nullptr ? erste->columns : 0);
    return m;
}

// Moves the gains into the matrix, so that a kernel balances and transforms in one step, and works
// out a limit for each channel. With gains 1, 2, 4 and skala 1000 the columns are scaled by 4, 2,
// 1 and the limits become 250, 500, 1000, so a value at its limit times its factor comes to 1000
// in each channel. m needs nine elements, gefaltet room for nine and grenzen for three.
void RalixFarbtransformationsInterface1::Falten(const DMatrix& m, const double* gains, int skala, double* gefaltet,
                                                int* grenzen)
{
    // Null gains mean no white balance: the factors are then 1 and all three limits equal skala.
    double g[3] = {1.0, 1.0, 1.0};
    if (gains != nullptr)
        std::copy(gains, gains + 3, g);
    double gmax = std::max({g[0], g[1], g[2]});
    // Written as a negation so that NaN is caught along with a negative maximum. Using 1 instead
    // keeps NaN out of the factors and out of the conversion to int below, which is undefined for
    // it. A maximum of 0 passes and is handled in the loop.
    if (!(gmax >= 0.0))
        gmax = 1.0;
    // c is the column, so a gain scales the three coefficients of its own channel and leaves the
    // other columns alone.
    for (int c = 0; c < 3; ++c) {
        // Dividing by positive gains only avoids a division by zero; a gain of 0 or less leaves
        // its column unscaled.
        const double faktor = g[c] > 0.0 ? gmax / g[c] : 1.0;
        for (int r = 0; r < 3; ++r)
            gefaltet[3 * r + c] = m.data[std::size_t(3 * r + c)] * faktor;
        // A channel without gain (or all gains 0) has no range to limit to.
        grenzen[c] = g[c] > 0.0 && gmax > 0.0 ? int(double(skala) * g[c] / gmax) : 0;
    }
}

// Uses Falten for the limits alone; the contents of eins do not affect them. The 1 in the list
// lets an offset of 0 pass even if all limits are 0. For skala 1000 without gains, an offset of
// 999 is accepted and 1000 refused.
bool RalixFarbtransformationsInterface1::OffsetLaesstBereich(const double* gains, int skala, int offset)
{
    const DMatrix eins(3, 3);
    double gefaltet[9];
    int grenzen[3];
    Falten(eins, gains, skala, gefaltet, grenzen);
    return offset < std::max({grenzen[0], grenzen[1], grenzen[2], 1});
}

// Tells from the members and method slots, without running a kernel, whether an operation of this
// form can act. Images and tables are not passed in, so a true answer does not cover their checks.
bool RalixFarbtransformationsInterface1::Wirkt(Form form, int skala, const double* gains, int offset,
                                               int methode) const
{
    if (pcsTyp > 2)
        return false;
    // Pair forms need both matrices of their pair; p stays null for the other forms, which are
    // judged by pcsWirksam. The test on pcsTyp above applies to the pair forms as well, as it does
    // in PaarBayer.
    const Paar* p = form == Form::PaarRG ? &rg : form == Form::PaarBG ? &bg : form == Form::PaarRB ? &rb : nullptr;
    if (p ? !Ist3x3(p->benutzt1) || !Ist3x3(p->benutzt2) : !Ist3x3(pcsWirksam))
        return false;
    switch (form) {
    case Form::MitWeissabgleich:
        // The black level stays in the values, so there is no offset; the
        // integer form needs a range, the table form fits its table in
        // 16 bits, the others and the limited form act on any range.
        switch (Methode(methode, 17)) {
        case 0: return skala > 0;
        // The upper bound is inclusive: 65525 is accepted and 65526 refused. A skala of 0 is
        // accepted too, unlike for method 0.
        case 1: return skala >= 0 && skala <= 65535 - 10;
        default: return true;
        }
    // Slots 18 and 19 are the ones TransformiereMitOffset and TransformiereMitOffsetLut pass to
    // Kopf, so a negative methode resolves to the same number here as there.
    case Form::MitOffset:
    case Form::MitOffsetLut:
        // Method 0 limits by the maximum alone.
        if (Methode(methode, form == Form::MitOffset ? 18 : 19) == 0)
            return offset < skala;
        break;
    default:
        break;
    }
    // Reached by the pair forms, by forms without a case of their own and by the offset forms with
    // a method other than 0.
    return OffsetLaesstBereich(gains, skala, offset);
}

// Falten puts the gains into the matrix before the kernel is chosen, so they take effect whichever
// method runs. Methods 0 to 3 work with the common maximum, any other number with a limit per
// channel.
int RalixFarbtransformationsInterface1::TransformiereMitWeissabgleich(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b,
                                                                     int maximum, const double* gains, int methode)
{
    return MitCode([&] {
        const int m = Kopf(methode, 17, r);
        if (!Ebenen(r, g, b) || pcsTyp > 2 || !Ist3x3(pcsWirksam))
            return 0;
        double matrix[9];
        int grenzen[3];
        Falten(pcsWirksam, gains, maximum, matrix, grenzen);
        const char* label = "FarbTransformationInt_3x3mG";
        // The range has to be tested here because Einfach4 would send a number such as 5 to the
        // integer kernel instead of the limited one.
        if (m >= 0 && m <= 3)
            Einfach4(m, maximum, matrix, r, g, b, kLabels46, &label);
        else
            // A kernel refusal leaves the planes as they came: the operation answers 0 either way
            static_cast<void>(FarbTransformationInt_3x3mG(grenzen, matrix, r->columns, r->rows, r->data, g->data, b->data));
        Eintrag(label);
        return 0;
    });
}

// Unlike the operations with gains, this one does not give up when pcsTyp or the matrix rules out
// a 3 x 3 kernel, but passes the planes to Transformation00.
int RalixFarbtransformationsInterface1::Transformiere(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum,
                                                      int methode)
{
    return MitCode([&] {
        const int m = Kopf(methode, 7, r);
        if (!Ebenen(r, g, b))
            return 0;
        // Method 4 asks for Transformation00 outright. The shape test must stay ahead of the
        // kernel call, which hands over a bare pointer to the coefficients. Methods above 4 reach
        // Einfach4 and run the integer kernel.
        if (m == 4 || pcsTyp > 2 || !Ist3x3(pcsWirksam)) {
            static_cast<void>(Transformation00(r, g, b, maximum));  // failures are thrown
            Eintrag("Transformation00");
            return 0;
        }
        const char* label = kInt;
        Einfach4(m, maximum, pcsWirksam.data.data(), r, g, b, kLabels46, &label);
        Eintrag(label);
        return 0;
    });
}

// Hands both matrices of the rg pair to one kernel; the resolved method has no influence on it.
// The pair's own typ decides here, not pcsTyp, and a pair that does not fit goes to
// Transformation00RG.
int RalixFarbtransformationsInterface1::TransformiereRG(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum,
                                                        int methode)
{
    return MitCode([&] {
        Kopf(methode, 8, r);
        if (!Ebenen(r, g, b))
            return 0;
        if (rg.typ > 2 || !Ist3x3(rg.benutzt1) || !Ist3x3(rg.benutzt2)) {
            static_cast<void>(Transformation00RG(r, g, b, maximum));  // failures are thrown
            Eintrag("Transformation00RG");
            return 0;
        }
        // A kernel refusal leaves the planes as they came: the operation answers 0 either way
        static_cast<void>(FarbTransformationIntRG_3x3(maximum, rg.benutzt1.data.data(), rg.benutzt2.data.data(), r->columns, r->rows,
                                    r->data, g->data, b->data));
        Eintrag("FarbTransformationIntRG_3x3");
        return 0;
    });
}

// Follows TransformiereRG with the bg pair, its typ and its own fallback. The RG, BG and RB
// operations share no helper for this, so a change to the pattern has to be made in all three.
int RalixFarbtransformationsInterface1::TransformiereBG(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum,
                                                        int methode)
{
    return MitCode([&] {
        Kopf(methode, 9, r);
        if (!Ebenen(r, g, b))
            return 0;
        if (bg.typ > 2 || !Ist3x3(bg.benutzt1) || !Ist3x3(bg.benutzt2)) {
            static_cast<void>(Transformation00BG(r, g, b, maximum));  // failures are thrown
            Eintrag("Transformation00BG");
            return 0;
        }
        // A kernel refusal leaves the planes as they came: the operation answers 0 either way
        static_cast<void>(FarbTransformationIntBG_3x3(maximum, bg.benutzt1.data.data(), bg.benutzt2.data.data(), r->columns, r->rows,
                                    r->data, g->data, b->data));
        Eintrag("FarbTransformationIntBG_3x3");
        return 0;
    });
}

int RalixFarbtransformationsInterface1::TransformiereRB(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum,
                                                        int methode)
{
    return MitCode([&] {
        Kopf(methode, 10, r);
        if (!Ebenen(r, g, b))
            return 0;
        if (rb.typ > 2 || !Ist3x3(rb.benutzt1) || !Ist3x3(rb.benutzt2)) {
            static_cast<void>(Transformation00RB(r, g, b, maximum));  // failures are thrown
            Eintrag("Transformation00RB");
            return 0;
        }
        // A kernel refusal leaves the planes as they came: the operation answers 0 either way
        static_cast<void>(FarbTransformationIntRB_3x3(maximum, rb.benutzt1.data.data(), rb.benutzt2.data.data(), r->columns, r->rows,
                                    r->data, g->data, b->data));
        Eintrag("FarbTransformationIntRB_3x3");
        return 0;
    });
}

// No matrix is tested here: once the planes are accepted, Transformation00XYZ does the work
// whatever the method is. TransformiereXYZI and TransformiereTYTint follow the same pattern with
// their own functions.
int RalixFarbtransformationsInterface1::TransformiereXYZ(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum,
                                                         int methode)
{
    return MitCode([&] {
        Kopf(methode, 12, r);
        if (!Ebenen(r, g, b))
            return 0;
        static_cast<void>(Transformation00XYZ(r, g, b, maximum));  // failures are thrown
        Eintrag("Transformation00XYZ");
        return 0;
    });
}

int RalixFarbtransformationsInterface1::TransformiereXYZI(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum,
                                                          int methode)
{
    return MitCode([&] {
        Kopf(methode, 13, r);
        if (!Ebenen(r, g, b))
            return 0;
        static_cast<void>(Transformation00XYZI(r, g, b, maximum));  // failures are thrown
        Eintrag("Transformation00XYZI");
        return 0;
    });
}

int RalixFarbtransformationsInterface1::TransformiereTYTint(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum,
                                                            int methode)
{
    return MitCode([&] {
        Kopf(methode, 14, r);
        if (!Ebenen(r, g, b))
            return 0;
        static_cast<void>(Transformation00TYTint(r, g, b, maximum));  // failures are thrown
        Eintrag("Transformation00TYTint");
        return 0;
    });
}

// Depends on monitorWirksam and does not look at pcsTyp, so it can run when the pcs operations
// give up. A matrix that is not 3 x 3 ends the call with 0, as there is no fallback here.
int RalixFarbtransformationsInterface1::TransformiereMonitor(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum,
                                                             int methode)
{
    return MitCode([&] {
        // The kernels are the same four that Transformiere uses; separate labels in the same order
        // let the log tell the two operations apart.
        static constexpr const char* labels[4] = {
            "FarbTransformationMonitorInt_3x3", "FarbTransformationMonitorEinfach_3x3",
            "FarbTransformationMonitorDouble_3x3", "FarbTransformationMonitorFloat_3x3"};
        const int m = Kopf(methode, 15, r);
        if (!Ebenen(r, g, b) || !Ist3x3(monitorWirksam))
            return 0;
        const char* label = labels[0];
        Einfach4(m, maximum, monitorWirksam.data.data(), r, g, b, labels, &label);
        Eintrag(label);
        return 0;
    });
}

namespace {

// A square matrix inverted; any other applied as it is.
void InverseKopie(const DMatrix& m, DMatrix& out)
{
    // out gets m first, so it already holds the result for a matrix that is not square. The
    // inverse is built in a separate matrix and copied over only if InverseIterativ answers 0;
    // otherwise out stays a copy of m.
    static_cast<void>(out.Assign(m));  // throws when it cannot allocate
    if (m.rows == m.columns && m.rows > 0) {
        DMatrix inverse(m.rows, m.columns);
        if (m.InverseIterativ(inverse, 1e-4, m.rows, m.columns) == 0)
            static_cast<void>(out.Assign(inverse));  // throws when it cannot allocate
    }
}

} // namespace

// Inverts monitorWirksam anew on each call into a local matrix, so the member stays as it is and
// no stored inverse has to be kept in step with it.
int RalixFarbtransformationsInterface1::TransformiereMonitorInvers(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b,
                                                                   int maximum, int methode)
{
    return MitCode([&] {
        static constexpr const char* labels[4] = {
            "FarbTransformationMonitorInversInt_3x3", "FarbTransformationMonitorInversEinfach_3x3",
            "FarbTransformationMonitorInversDouble_3x3", "FarbTransformationMonitorInversFloat_3x3"};
        const int m = Kopf(methode, 16, r);
        if (!Ebenen(r, g, b) || !Ist3x3(monitorWirksam))
            return 0;
        DMatrix inverse(3, 3);
        InverseKopie(monitorWirksam, inverse);
        const char* label = labels[0];
        Einfach4(m, maximum, inverse.data.data(), r, g, b, labels, &label);
        Eintrag(label);
        return 0;
    });
}

// The inverse of pcsWirksam goes through the same kernels as in Transformiere and logs the same
// labels, so the log alone does not tell the two directions apart. Method 4 has no special meaning
// here and runs the integer kernel, and an unusable matrix ends the call with 0.
int RalixFarbtransformationsInterface1::TransformiereInvers(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum,
                                                            int methode)
{
    return MitCode([&] {
        const int m = Kopf(methode, 11, r);
        if (!Ebenen(r, g, b) || pcsTyp > 2 || !Ist3x3(pcsWirksam))
            return 0;
        DMatrix inverse(3, 3);
        InverseKopie(pcsWirksam, inverse);
        const char* label = kInt;
        Einfach4(m, maximum, inverse.data.data(), r, g, b, kLabels46, &label);
        Eintrag(label);
        return 0;
    });
}

// The table is required whichever method is chosen, so a null tabelle leaves the planes untouched.
int RalixFarbtransformationsInterface1::TransformiereMitOffsetLut(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b,
                                                                 int maximum, const double* gains, int offset,
                                                                 const uint16_t* tabelle, int methode)
{
    return MitCode([&] {
        const int m = Kopf(methode, 19, r);
        if (!Ebenen(r, g, b) || pcsTyp > 2 || tabelle == nullptr || !Ist3x3(pcsWirksam))
            return 0;
        double matrix[9];
        int grenzen[3];
        Falten(pcsWirksam, gains, maximum, matrix, grenzen);
        // Method 0 passes the common maximum and leaves grenzen unused, the other methods use a
        // limit per channel. With gains 1, 2, 4 and maximum 1000 that is 1000 throughout against
        // 250, 500, 1000. The gains are in the matrix both ways.
        if (m == 0) {
            // A kernel refusal leaves the planes as they came: the operation answers 0 either way
            static_cast<void>(FarbTransformationInt_3x3mOLut(offset, maximum, matrix, r->columns, r->rows, r->data, g->data, b->data,
                                           tabelle));
            Eintrag("FarbTransformationInt_3x3mO");
        } else {
            // A kernel refusal leaves the planes as they came: the operation answers 0 either way
            static_cast<void>(FarbTransformationInt_3x3mOmGLut(offset, grenzen, matrix, r->columns, r->rows, r->data, g->data, b->data,
                                             tabelle));
            Eintrag("FarbTransformationInt_3x3mOmG");
        }
        return 0;
    });
}

// Wirkt repeats the distinction between method 0 and the others, so a change to the choice of
// kernel here has to be made there as well.
int RalixFarbtransformationsInterface1::TransformiereMitOffset(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b,
                                                              int maximum, const double* gains, int offset,
                                                              int methode)
{
    return MitCode([&] {
        const int m = Kopf(methode, 18, r);
        if (!Ebenen(r, g, b) || pcsTyp > 2 || !Ist3x3(pcsWirksam))
            return 0;
        double matrix[9];
        int grenzen[3];
        Falten(pcsWirksam, gains, maximum, matrix, grenzen);
        if (m == 0) {
            // A kernel refusal leaves the planes as they came: the operation answers 0 either way
            static_cast<void>(FarbTransformationInt_3x3mO(offset, maximum, matrix, r->columns, r->rows, r->data, g->data, b->data));
            Eintrag("FarbTransformationInt_3x3mO");
        } else {
            // A kernel refusal leaves the planes as they came: the operation answers 0 either way
            static_cast<void>(FarbTransformationInt_3x3mOmG(offset, grenzen, matrix, r->columns, r->rows, r->data, g->data, b->data));
            Eintrag("FarbTransformationInt_3x3mOmG");
        }
        return 0;
    });
}

int RalixFarbtransformationsInterface1::TransformiereBayerGamutLut(CI2Matrix* mosaik, int phase, int skala,
                                                                  const double* gains, int offset, int gamutNiveau,
                                                                  const uint16_t* tabelle, int methode)
{
    return MitCode([&] {
        Kopf(methode, 30, mosaik);
        // The table may be null as long as gamutNiveau is 0 or less. The mosaic is a single image,
        // so there are no sizes to compare.
        if (pcsTyp > 2 || mosaik == nullptr || mosaik->data == nullptr || !Ist3x3(pcsWirksam) ||
            (gamutNiveau > 0 && tabelle == nullptr))
            return 0;
        double matrix[9];
        int grenzen[3];
        Falten(pcsWirksam, gains, skala, matrix, grenzen);
        // The status is kept until the label is logged, so a kernel that reports a failure is
        // logged as well and its status still reaches the caller.
        const int status =
            FarbTransformationBMGamutLut_3x3mO(phase, offset, grenzen, matrix, gamutNiveau, tabelle, *mosaik);
        Eintrag("FarbTransformationBMGamutLut_3x3mO");
        return status;
    });
}

// A table is compulsory here, unlike in TransformiereBayerLut, which takes none. The resolved
// method is ignored, as there is one kernel.
int RalixFarbtransformationsInterface1::TransformiereBayerLutMitGrenzen(CI2Matrix* mosaik, int phase, int skala,
                                                                       const double* gains, int offset,
                                                                       const uint16_t* tabelle, int methode)
{
    return MitCode([&] {
        Kopf(methode, 25, mosaik);
        if (pcsTyp > 2 || mosaik == nullptr || mosaik->data == nullptr || tabelle == nullptr || !Ist3x3(pcsWirksam))
            return 0;
        double matrix[9];
        int grenzen[3];
        Falten(pcsWirksam, gains, skala, matrix, grenzen);
        const int status = FarbTransformationBMIntLut_3x3mOmG(phase, offset, grenzen, matrix, *mosaik, tabelle);
        Eintrag("FarbTransformationBMIntLut_3x3mOmG");
        return status;
    });
}

int RalixFarbtransformationsInterface1::TransformiereBayerLut(CI2Matrix* mosaik, int phase, int skala,
                                                             const double* gains, int offset, int methode)
{
    return MitCode([&] {
        const int m = Kopf(methode, 24, mosaik);
        if (pcsTyp > 2 || mosaik == nullptr || mosaik->data == nullptr || !Ist3x3(pcsWirksam))
            return 0;
        double matrix[9];
        int grenzen[3];
        Falten(pcsWirksam, gains, skala, matrix, grenzen);
        int status;
        // Only method 1 selects the 4x4 kernel; any other number, 0 included, runs the plain one.
        // Both get the same folded matrix and limits.
        if (m == 1) {
            status = FarbTransformationBMIntLut_3x3mO_4x4(phase, offset, grenzen, matrix, *mosaik);
            Eintrag("FarbTransformationBMIntLut_3x3mO_4x4");
        } else {
            status = FarbTransformationBMIntLut_3x3mO(phase, offset, grenzen, matrix, *mosaik);
            Eintrag("FarbTransformationBMIntLut_3x3mO");
        }
        return status;
    });
}

int RalixFarbtransformationsInterface1::TransformiereBayer8LutMitGrenzen(const CI1Matrix* quelle, CI2Matrix* ziel,
                                                                        int phase, int ausgabeMaximum,
                                                                        const uint16_t* tabelle,
                                                                        const double* gains, int offset,
                                                                        int methode)
{
    return MitCode([&] {
        // Kopf expects a CI2Matrix, so the start entry is made directly from the 8-bit source. The
        // method number has no influence on the kernel.
        Methode(methode, 23);
        StartEintrag(quelle != nullptr ? quelle->rows : 0, quelle != nullptr ? quelle->columns : 0);
        if (!MosaikUndZiel(quelle, ziel) || pcsTyp > 2 || tabelle == nullptr || !Ist3x3(pcsWirksam))
            return 0;
        double matrix[9];
        int grenzen[3];
        Falten(pcsWirksam, gains, ausgabeMaximum, matrix, grenzen);
        // An offset of 0 takes the kernel that has no offset argument; any other value, a negative
        // one too, goes to the offset form.
        const int status =
            offset != 0
                ? FarbTransformationBM8IntLut_3x3mOmG(phase, offset, grenzen, ausgabeMaximum, tabelle, matrix, *quelle,
                                                      *ziel)
                : FarbTransformationBM8IntLut_3x3mG(phase, grenzen, ausgabeMaximum, tabelle, matrix, *quelle, *ziel);
        Eintrag("FarbTransformationBMIntLut_3x3mOmG");
        return status;
    });
}

int RalixFarbtransformationsInterface1::TransformiereBayer8MitGrenzen(const CI1Matrix* quelle, CI2Matrix* ziel,
                                                                     int phase, int ausgabeMaximum,
                                                                     const double* gains, int offset, int methode)
{
    return MitCode([&] {
        Methode(methode, 22);
        StartEintrag(quelle != nullptr ? quelle->rows : 0, quelle != nullptr ? quelle->columns : 0);
        if (!MosaikUndZiel(quelle, ziel) || pcsTyp > 2 || !Ist3x3(pcsWirksam))
            return 0;
        double matrix[9];
        int grenzen[3];
        // 8-bit inputs: the limits describe the 8-bit range.
        Falten(pcsWirksam, gains, 255, matrix, grenzen);
        const int status =
            offset != 0
                ? FarbTransformationBM8Int_3x3mOmG(phase, offset, grenzen, ausgabeMaximum, matrix, *quelle, *ziel)
                : FarbTransformationBM8Int_3x3mG(phase, grenzen, ausgabeMaximum, matrix, *quelle, *ziel);
        Eintrag("FarbTransformationBMIntLut_3x3mOmG");
        return status;
    });
}

// Here the gains go into both the matrix and the limits; TransformiereTabelle calls the same
// kernel but takes only the limits from them.
int RalixFarbtransformationsInterface1::TransformiereTabelleMitWeissabgleich(const C3I2Matrizen* quelle,
                                                                            C3I1Matrix* ziel, int zeile, int spalte,
                                                                            int skala, const double* gains,
                                                                            int offset, const uint16_t* tabelle,
                                                                            int methode)
{
    return MitCode([&] {
        Methode(methode, 20);
        StartEintrag(quelle != nullptr ? quelle->rows : 0, quelle != nullptr ? quelle->columns : 0);
        if (pcsTyp > 2 || quelle == nullptr || ziel == nullptr || tabelle == nullptr || !Ist3x3(pcsWirksam))
            return 0;
        double matrix[9];
        int grenzen[3];
        Falten(pcsWirksam, gains, skala, matrix, grenzen);
        // Row first, then column. Swapping them would compile without complaint, as both are int.
        const int origin[2] = {zeile, spalte};
        const int status = FarbTransformationIntLut_3x3mOmG(offset, grenzen, matrix, origin, *quelle, *ziel, tabelle);
        Eintrag("FarbTransformationIntLut_3x3mOmG");
        return status;
    });
}

// With gains 1, 2, 4 and skala 1000 the limits are 250, 500 and 1000, but the columns are not
// scaled by 4, 2, 1, so the gains do not balance the colours.
int RalixFarbtransformationsInterface1::TransformiereTabelle(const C3I2Matrizen* quelle, C3I1Matrix* ziel,
                                                            int zeile, int spalte, int skala, const double* gains,
                                                            int offset, const uint16_t* tabelle, int methode)
{
    return MitCode([&] {
        Methode(methode, 21);
        StartEintrag(quelle != nullptr ? quelle->rows : 0, quelle != nullptr ? quelle->columns : 0);
        if (pcsTyp > 2 || quelle == nullptr || ziel == nullptr || tabelle == nullptr || !Ist3x3(pcsWirksam))
            return 0;
        // The gains only set the limits here; the matrix is applied as it is.
        double gefaltet[9];
        int grenzen[3];
        Falten(pcsWirksam, gains, skala, gefaltet, grenzen);
        const int origin[2] = {zeile, spalte};
        const int status =
            FarbTransformationIntLut_3x3mOmG(offset, grenzen, pcsWirksam.data.data(), origin, *quelle, *ziel, tabelle);
        Eintrag("FarbTransformationIntLut_3x3mOmG");
        return status;
    });
}

// Shared body of the three Bayer pair operations, which also share slot 26. The caller supplies
// the pair and the art that selects its kernel, and the two must match, as nothing here checks it.
// There is no MitCode inside, so the caller has to wrap the call in it.
int RalixFarbtransformationsInterface1::PaarBayer(Paar& p, CI2Matrix* mosaik, int phase, int skala,
                                                  const double* gains, int offset, int methode, int art)
{
    Kopf(methode, 26, mosaik);
    // The Bayer pair kernels take 3 x 3 matrices only.
    if (pcsTyp > 2 || mosaik == nullptr || mosaik->data == nullptr || !Ist3x3(p.benutzt1) || !Ist3x3(p.benutzt2))
        return 0;
    double m1[9], m2[9];
    int grenzen[3];
    Falten(p.benutzt1, gains, skala, m1, grenzen);
    // The limits depend on gains and skala alone, so this second call writes the same values into
    // grenzen as the first, and one set serves both matrices.
    Falten(p.benutzt2, gains, skala, m2, grenzen);
    int status;
    switch (art) {
    case 0:
        status = FarbTransformationRGBMIntLut_3x3mO(phase, offset, grenzen, m1, m2, *mosaik);
        Eintrag("FarbTransformationRGBMIntLut_3x3mO");
        break;
    case 1:
        status = FarbTransformationBGBMIntLut_3x3mO(phase, offset, grenzen, m1, m2, *mosaik);
        Eintrag("FarbTransformationBGBMIntLut_3x3mO");
        break;
    // The rb pair arrives here with art 2, and so would any unknown number.
    default:
        status = FarbTransformationRBBMIntLut_3x3mO(phase, offset, grenzen, m1, m2, *mosaik);
        Eintrag("FarbTransformationRBBMIntLut_3x3mO");
        break;
    }
    return status;
}

// Ties the rg pair to art 0; the two operations below tie bg to 1 and rb to 2.
int RalixFarbtransformationsInterface1::TransformiereRGBayerLut(CI2Matrix* mosaik, int phase, int skala,
                                                               const double* gains, int offset, int methode)
{
    return MitCode([&] {
        return PaarBayer(rg, mosaik, phase, skala, gains, offset, methode, 0);
    });
}

int RalixFarbtransformationsInterface1::TransformiereBGBayerLut(CI2Matrix* mosaik, int phase, int skala,
                                                               const double* gains, int offset, int methode)
{
    return MitCode([&] {
        return PaarBayer(bg, mosaik, phase, skala, gains, offset, methode, 1);
    });
}

int RalixFarbtransformationsInterface1::TransformiereRBBayerLut(CI2Matrix* mosaik, int phase, int skala,
                                                               const double* gains, int offset, int methode)
{
    return MitCode([&] {
        return PaarBayer(rb, mosaik, phase, skala, gains, offset, methode, 2);
    });
}

// Works from the planes and the table alone, so neither pcsTyp nor a matrix is checked.
int RalixFarbtransformationsInterface1::GamutKorrektur(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int maximum,
                                                       const uint16_t* tabelle, int methode)
{
    return MitCode([&] {
        const int m = Kopf(methode, 29, r);
        if (!Ebenen(r, g, b) || tabelle == nullptr)
            return 0;
        // LutAnwendenRGB gets bare data pointers and one size, so it depends on the size check in
        // Ebenen. Any method other than 1 calls FarbGamutKorrektur on r, with g and b as
        // arguments.
        if (m == 1) {
            LutAnwendenRGB(r->rows, r->columns, r->data, g->data, b->data, maximum, tabelle);
            Eintrag("LookUpTransformation");
        } else {
            static_cast<void>(r->FarbGamutKorrektur(*g, *b, maximum, tabelle));  // a maximum it refuses changes nothing
            Eintrag("FarbGamutKorrektur");
        }
        return 0;
    });
}
