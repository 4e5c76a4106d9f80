#pragma once

// Tables the development facade's source files share (not part of its
// interface).

#include <cstdint>
#include <exception>
#include <new>

class BildEntwicklungInterface1;
class C3I1Matrix;
class C3I2Matrizen;
struct CI1Matrix;
struct CI2Matrix;

namespace bildentwicklung {

// The sub-facade that names a strength table's block.
enum class Quelle { Interpolation, Algorithmen, Farbtransformation };

struct StaerkeTabelle {
    int fkt;        // primary function number
    int prmId;      // second key value of the table's records
    Quelle quelle;  // the facade whose block name the table takes
    int quellBlock; // the block whose name it takes
    int modul;      // first key value of the table's records
};

// The seventeen tables in the order of FktStaerkeTabellen.
extern const StaerkeTabelle kStaerkeTabellen[17];

// The index into FktStaerkeTabellen of a function's table, or -1. P: the
// primary numbers and 39, 45; G: every function of a table but 84, 105,
// 108, 113; Iso: G and 105, 108, 113.
enum class Zugriff { P, G, Iso };
[[nodiscard]] int StaerkeTabelleVon(int fkt, Zugriff zugriff);

// Position of a pipeline block in block 5000 and PipelineVariante, or -1.
[[nodiscard]] int ListenPosition(int id);

// Loads a block's chosen variant from the attached list unless it is the
// one loaded already, and records it as loaded.
void BlockLaden(BildEntwicklungInterface1& be, int id, int gewaehlt, int32_t& geladen);

// Releases every scratch image of the facade, the band frame's included.
void HilfsbilderLoesen(BildEntwicklungInterface1& be);

// Functions whose whole work is loading their parameter variant: they touch
// no image, so they may stand in any list, and a list of them alone writes
// no output.
[[nodiscard]] bool NurParameter(int f);

// Clears the caller-side and working image pointers and the scan views.
void ForgetCallImages(BildEntwicklungInterface1& be);

// Held by every entry point: what the call was given, and the working
// pointers into it, are forgotten when it returns, so that no later call
// (nor a list entry of another image kind in it) can reach them. While it
// lives, the parameter operations the run calls leave a failure to the
// entry point's guard.
struct CallImages {
    BildEntwicklungInterface1& be;
    explicit CallImages(BildEntwicklungInterface1& b);
    CallImages(const CallImages&) = delete;
    CallImages& operator=(const CallImages&) = delete;
    ~CallImages();
};

// What an entry point leaves in the caller's images when it fails. Its
// checks refuse before anything is written and leave them as they were;
// once it starts writing (Schreibt), a frame that fails comes back black, so
// that it never hands on the frame before it, a work image's old bytes or
// half a development. No exception leaves it: a failed allocation answers 6,
// a thrown code that code, and the images come back black too.
class Ausgang {
public:
    Ausgang(C3I1Matrix* b) : ci1(b) {}
    Ausgang(C3I2Matrizen* b) : rgb(b) {}
    Ausgang(CI2Matrix* b) : bm(b) {}
    Ausgang(CI1Matrix* b) : bm8(b) {}

    void Schreibt() { schreibt = true; }

    template <class F>
    [[nodiscard]] int Lauf(F&& f)
    {
        int e;
        try {
            e = f();
        } catch (const std::bad_alloc&) {
            e = kKeinSpeicher;
            schreibt = true;
        } catch (int code) {
            e = code != 0 ? code : kKeinSpeicher;
            schreibt = true;
        } catch (...) {
            e = kKeinSpeicher;
            schreibt = true;
        }
        if (e != 0 && schreibt)
            Schwaerzen();
        return e;
    }

private:
    static constexpr int kKeinSpeicher = 6;
    void Schwaerzen();

    C3I1Matrix* ci1 = nullptr;
    C3I2Matrizen* rgb = nullptr;
    CI2Matrix* bm = nullptr;
    CI1Matrix* bm8 = nullptr;
    bool schreibt = false;
};

} // namespace bildentwicklung
