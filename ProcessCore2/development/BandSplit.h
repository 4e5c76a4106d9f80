#pragma once

#include <functional>
#include <vector>

// Cutting an image's rows into horizontal bands, one band per worker set.
//
// Columns are never split. A band owns the rows [i·d, (i + 1)·d) (the last
// band up to the end), and its view adds up to m rows of margin above and
// below, which a filter of that reach reads. d and m are even, so every view
// starts on an even row and keeps the image's Bayer phase.
//
// The layout depends on the rows, the band count and the reach only, never on
// the thread count, so a band pass gives the same bytes on any thread count.
struct BandSplit {
    int rows = 0;    // H, rows of the image the split is made on
    int bands = 0;   // n
    int height = 0;  // d, even
    int margin = 0;  // m, even

    // ⌈H / n⌉ rounded up to even.
    [[nodiscard]] static int Height(int rows, int bands);
    // The reach rounded up to even.
    [[nodiscard]] static int Margin(int reach);
    // Whether n bands of a pass with that reach fit into H rows: every band
    // keeps rows of its own beyond its neighbours' margins, and no margin
    // reaches past a neighbour's own rows. evenRows also refuses an odd H.
    [[nodiscard]] static bool Accepts(int rows, int bands, int reach, bool evenRows = false);
    // The largest n from 2 up to sets that Accepts, or 1 when none does (the
    // pass then runs on the whole image).
    [[nodiscard]] static int Count(int rows, int sets, int reach, bool evenRows = false);
    static BandSplit Make(int rows, int bands, int reach);

    // Where the last band's view lies. OpenEnd: from (n − 1)·d − m to the
    // end, own rows from (n − 1)·d. Tail: the last d + m rows (one more on
    // an odd row count, so that the view starts on an even row), own rows
    // the last d; the set-ups whose odd bands write scratch use it.
    //
    // With the tail form and an odd band count the last band is an even band
    // writing straight into the output, and its view can reach up into rows
    // that band n − 3 writes as its lower margin; two threads would write the
    // same rows at once. The tail form therefore applies to an even band
    // count only (TailForm); an odd count keeps the open end, whose rows are
    // the ones the copy-back would have left to the last band anyway.
    enum class Last { OpenEnd, Tail };

    struct Range {
        int first = 0;
        int count = 0;
        int end() const { return first + count; }
    };

    [[nodiscard]] bool TailForm(Last form) const { return form == Last::Tail && bands % 2 == 0; }
    Range View(int band, Last form) const;
    Range Own(int band, Last form) const;

    // Odd bands of a scratch set-up write into scratch; the even ones into
    // the output.
    [[nodiscard]] static bool WritesScratch(int band) { return band % 2 == 1; }

    // The rows the copy-back carries from scratch into the output, in output
    // rows: scale is the output's rows per row of the split image, outRows
    // the output's row count. Every odd band below n − 1 its own D = d·scale
    // rows; with an even n the last band its last D rows.
    std::vector<Range> CopyBack(int scale, int outRows) const;

    // Zoom factor of the output of a demosaicing function over its mosaic:
    // 2 for the double-size variants, 1 for every other function.
    [[nodiscard]] static int Vergroesserungsfaktor(int funktion);

    // The area a demosaicing band of function f processes, for Bayer phase
    // p, an input view of R × C and an output view of r × c: it starts on
    // the first red row and column (pr, pc), keeps the phase, and is cut to
    // whole cells of the variant that still fit into input and output.
    struct Area {
        int top = 0;
        int left = 0;
        int rows = 0;
        int columns = 0;
        int phase = 0;
    };
    static Area DemosaikBereich(int funktion, int phase, int inRows, int inColumns, int outRows, int outColumns);

    // Runs band 0 … n − 1: in an OpenMP loop through the kit's band runner
    // when parallel, else one after another on the calling thread. Every band
    // runs whatever the others return; a band that throws counts as failed
    // with 4 (6 for an allocation failure). The result is the sum of the
    // bands' results, taken after the join in band order.
    using Body = std::function<int(int band)>;
    static int Run(int bands, bool parallel, const Body& body);
};
