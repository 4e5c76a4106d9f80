#pragma once

// Tables the development facade's source files share (not part of its
// interface).

#include <cstdint>

class BildEntwicklungInterface1;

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
int StaerkeTabelleVon(int fkt, Zugriff zugriff);

// Position of a pipeline block in block 5000 and PipelineVariante, or -1.
int ListenPosition(int id);

// Loads a block's chosen variant from the attached list unless it is the
// one loaded already, and records it as loaded.
void BlockLaden(BildEntwicklungInterface1& be, int id, int gewaehlt, int32_t& geladen);

// Releases every scratch image of the facade, the band frame's included.
void HilfsbilderLoesen(BildEntwicklungInterface1& be);

// Functions whose whole work is loading their parameter variant: they touch
// no image, so they may stand in any list, and a list of them alone writes
// no output.
bool NurParameter(int f);

// Clears the caller-side and working image pointers and the scan views.
void ForgetCallImages(BildEntwicklungInterface1& be);

// Held by every entry point: what the call was given, and the working
// pointers into it, are forgotten when it returns, so that no later call
// (nor a list entry of another image kind in it) can reach them.
struct CallImages {
    BildEntwicklungInterface1& be;
    explicit CallImages(BildEntwicklungInterface1& b) : be(b) {}
    CallImages(const CallImages&) = delete;
    CallImages& operator=(const CallImages&) = delete;
    ~CallImages() { ForgetCallImages(be); }
};

} // namespace bildentwicklung
