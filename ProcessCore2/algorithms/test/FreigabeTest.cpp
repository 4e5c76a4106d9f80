// Who releases what among the algorithm classes and facades: deleted
// through their bases, with their lazily created members in place. Under
// the leak and address sanitizers a leak or a double free fails the run.

#include "BMBinning.h"
#include "BildAlgorithmenInterface1.h"
#include "BildDWT01.h"
#include "BildFFT01.h"
#include "CBildInfo.h"
#include "CSplineSchaetzung.h"
#include "DWT00.h"
#include "HoughTransformation000.h"
#include "SpaltenZeilenHistogramm.h"
#include "VektorAlgorithmenInterface1.h"
#include "VektorMatrixAlgorithmenInterface1.h"

#include "AKastenFilter000.h"
#include "BMFlip.h"
#include "BMRotation.h"
#include "MaximumSuche000.h"
#include "SchnelleFilterBMmitAbbruch.h"
#include "VektorFilter000.h"
#include "ZeilenFilter000.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

namespace {

// The fold joins the whole pack with &&, so one type without a virtual destructor makes the result
// false. An empty pack would give true.
template <class... T>
constexpr bool AlleVirtuell = (std::has_virtual_destructor_v<T> && ...);

// Breaks the build, not the run, when one of the listed classes loses its virtual destructor.
// Deleting a derived object through such a base would be undefined behaviour.
static_assert(AlleVirtuell<BildAlgorithmenInterface, BildAlgorithmenInterface1, VektorAlgorithmenInterface,
                           VektorMatrixAlgorithmenInterface, BildDWT01, BildFFT01, DWT00, DWT01, DWT02, BMBinning,
                           SpaltenZeilenHistogramm, CSplineSchaetzung, CSplineInterpolation, HoughTransformation000,
                           CBildInfo, CBildInfo2, CBildInfo3, CBildInfo4, CBildInfo5>);

} // namespace

TEST(Freigabe, WaveletsAndTransformsReleaseTheirArraysThroughTheBase)
{
    for (int art = 0; art < 2; ++art) {
        // Declared inside the loop, so each transform is deleted through a DWT00 pointer at the
        // end of its own pass.
        std::unique_ptr<DWT00> dwt;
        if (art == 0)
            dwt = std::make_unique<DWT01>();
        else
            dwt = std::make_unique<DWT02>();
        double x[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, c[16] = {};
        // The transform runs before the release, so whatever it creates during a call is in place
        // when the destructor runs. Both arrays hold 2^4 = 16 values for the exponent 4.
        EXPECT_EQ(0, dwt->TransformationPot2(4, x, c));
    }
    auto bild = std::make_unique<BildDWT01>();
    // Selecting a wavelet first gives the destructor something beyond the bare object to clean up.
    EXPECT_EQ(0, bild->SetzeWavelet(1));
    auto fft = std::make_unique<BildFFT01>();
    bild.reset();
    fft.reset();
    SUCCEED();
}

TEST(Freigabe, FacadesReleaseWhatTheyCreatedOnDemand)
{
    std::unique_ptr<BildAlgorithmenInterface> bild{ErzeugeBildAlgorithmenInterface1(16383)};
    // Only a borrowed pointer to reach the derived members: bild keeps the ownership, and impl
    // dangles after bild.reset().
    auto* impl = static_cast<BildAlgorithmenInterface1*>(bild.get());
    impl->WaveletEinrichten(0);
    impl->HoughEinrichten(0);
    IVektor v(8), betrag(8);
    v.data[3] = 100;
    // A failed ASSERT leaves the test here, and the unique_ptr still deletes the facade on the way
    // out.
    ASSERT_EQ(0, impl->FFTVektorBetragsSpektrum(&v, &betrag, 0));
    // The low-pass state with its tables and the two C-heap scratch images.
    testsupport::Image quelle = testsupport::Flat(6, 8, 500);
    CI2Matrix q = quelle.view();
    ASSERT_EQ(0, impl->InitRekursivenTiefpassReferenz(&q, 0));
    bild.reset();

    std::unique_ptr<VektorAlgorithmenInterface> vektor{ErzeugeVektorAlgorithmenInterface1(0)};
    // Its held log goes through the log's own virtual destructor.
    static_assert(std::has_virtual_destructor_v<CTimeTable>);
    ASSERT_NE(nullptr, vektor->HoleTimeTable());
    std::unique_ptr<VektorMatrixAlgorithmenInterface> matrix{ErzeugeVektorMatrixAlgorithmenInterface1(0)};
    vektor.reset();
    matrix.reset();

    auto hough = std::make_unique<HoughTransformation000>();
    // Success is 1 here and for FelderAnlegen, while the facade calls above report it as 0.
    EXPECT_EQ(1, hough->TabellenAnlegen(180, 100));
    hough.reset();
    auto spline = std::make_unique<CSplineSchaetzung>();
    EXPECT_EQ(1, spline->FelderAnlegen());
    spline.reset();
    SUCCEED();
}

using testsupport::DurchDieBasisLoeschen;

// The helper's expected result is the number of types after the first one, which names the base.
// The base may stand among them itself.
TEST(Freigabe, ClassesWithNothingOfTheirOwnLeaveEverythingToTheirRoot)
{
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's arguments.
    EXPECT_EQ(1, (DurchDieBasisLoeschen<AKastenFilter000, AKastenFilter000>()));
    // The monitor is the caller's.
    EXPECT_EQ(1, (DurchDieBasisLoeschen<SchnelleFilterBMmitAbbruch, SchnelleFilterBMmitAbbruch>(nullptr)));
    EXPECT_EQ(1, (DurchDieBasisLoeschen<BMRotation, BMRotation>()));
    EXPECT_EQ(1, (DurchDieBasisLoeschen<BMFlip, BMFlip>()));
    EXPECT_EQ(1, (DurchDieBasisLoeschen<VektorAutokorrelation000, VektorAutokorrelation000>()));
    EXPECT_EQ(1, (DurchDieBasisLoeschen<VektorMeanFilter000, VektorMeanFilter000>()));
    EXPECT_EQ(1, (DurchDieBasisLoeschen<VektorGaussFilter000, VektorGaussFilter000>()));
    EXPECT_EQ(1, (DurchDieBasisLoeschen<VektorKastenFilter000, VektorKastenFilter000>()));
    // Three classes go through the same base, ZeilenFilter000 itself included, hence 3.
    EXPECT_EQ(3, (DurchDieBasisLoeschen<ZeilenFilter000, ZeilenFilter000, ZeilenFilter001, ZeilenFilter005>()));
    EXPECT_EQ(1, (DurchDieBasisLoeschen<MaximumSuche000, MaximumSuche000>()));
}
