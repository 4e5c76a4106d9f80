#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <type_traits>

class AblaufUeberwachung;

// Runs a row-wise image pass in horizontal bands on all cores.
//
// The band layout depends on the rows and the band height only, never on the
// thread count, so a pass whose body reads its rows plus the halo and writes
// only its own rows gives the same bytes on any number of threads. Bodies of
// passes that keep state use one object per band (or per thread, when the
// state is reset at each band start).
//
// The body returns 0 or an int code; a thrown int code (or an allocation
// failure, carried as 2) counts the same. After the join, Run returns the code
// of the first failing band in band order, so the result does not depend on
// scheduling either: bands after a failed one are skipped, bands before it
// always run. An abort skips every band not yet started.
//
// Progress goes to the monitor from the calling thread only, band by band in
// band order, one unit per row times unitsPerRow. An abort the monitor throws
// there stops all bands and Run returns the monitor's code.
struct BandRunner {
    int rows = 0;       // rows of the pass: bands cover 0 .. rows
    int band = 64;      // rows per band (the last band may be shorter)
    int halo = 0;       // rows a band reads beyond its own on either side
    int unitsPerRow = 1;

    // The pass a band runs, borrowed for the call: a run allocates nothing
    // of its own, so a pass after one that wrote cannot fail for memory the
    // runner took.
    class Body {
    public:
        template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, Body>>>
        Body(F&& f) // NOLINT: a lambda passes as the body
            : objekt_(const_cast<void*>(static_cast<const void*>(std::addressof(f)))),
              aufruf_([](void* o, int first, int end) -> int {
                  return (*static_cast<std::remove_reference_t<F>*>(o))(first, end);
              })
        {
        }
        int operator()(int firstRow, int endRow) const { return aufruf_(objekt_, firstRow, endRow); }

    private:
        void* objekt_;
        int (*aufruf_)(void*, int, int);
    };

    [[nodiscard]] int Run(AblaufUeberwachung* monitor, const Body& body) const;
    [[nodiscard]] int Run(const Body& body) const { return Run(nullptr, body); }

    // Two passes in one team of threads: the second's bands start once
    // every band of the first has ended. A small frame then wakes the
    // workers once rather than once a pass. Answers the first failing
    // band's code in the first pass's band order, then the second's, as the
    // two runs one after the other would; a failure in the first pass skips
    // the second, and bands after a failed one are skipped as in Run. No
    // monitor.
    [[nodiscard]] static int RunInOneTeam(const BandRunner& first, const Body& a, const BandRunner& second,
                                          const Body& b);

    int Bands() const;
    // Rows a band may read: its own widened by the halo, clipped to the image.
    [[nodiscard]] int ReadBegin(int firstRow) const { return firstRow - halo < 0 ? 0 : firstRow - halo; }
    [[nodiscard]] int ReadEnd(int endRow) const { return endRow + halo > rows ? rows : endRow + halo; }

    // A band height that gives about 'target' bands for an image of 'rows'
    // rows, at least 'minimum' rows each: for passes whose body has a fixed
    // start-up cost per band (a filter's window warm-up).
    [[nodiscard]] static int HeightFor(int rows, int target = 64, int minimum = 16);
};

// Holds the OpenMP team of the calling thread to at most n threads while it
// lives: a pass that would take every core runs on no more than its caller
// has set aside for it.
class TeamCap {
public:
    explicit TeamCap(int n);
    ~TeamCap();
    TeamCap(const TeamCap&) = delete;
    TeamCap& operator=(const TeamCap&) = delete;

private:
    int saved_;
};

// Work places for the bands of one run, set up before it starts, so that no
// band allocates once bands before it have written: a band takes a free
// place for its run and gives it back however it ends. There are as many as
// bands of the run can go at once, so a band always finds one. Which place a
// band gets depends on scheduling: a band leaves nothing in its place that
// another band reads.
class BandPlaetze {
public:
    explicit BandPlaetze(const BandRunner& lauf);
    int Anzahl() const { return anzahl_; }

    class Leihe {
    public:
        explicit Leihe(std::atomic<bool>& belegt, int platz) : belegt_(&belegt), platz_(platz) {}
        Leihe(const Leihe&) = delete;
        Leihe& operator=(const Leihe&) = delete;
        ~Leihe() { belegt_->store(false, std::memory_order_release); }
        int Platz() const { return platz_; }

    private:
        std::atomic<bool>* belegt_;
        int platz_;
    };
    // The calling thread's own place when it is free, which keeps the
    // thread's caches warm, else the next free one.
    Leihe Nehmen();

private:
    int anzahl_;
    std::unique_ptr<std::atomic<bool>[]> belegt_;
};
