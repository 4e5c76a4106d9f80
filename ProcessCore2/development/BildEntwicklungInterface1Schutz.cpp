// The parameter operations, each under the facade's one guard (PrmSchutz):
// what they do is in their ...Kern functions beside the other operations of
// their kind.

#include "BildEntwicklungInterface1.h"

// The lambda holds the arguments by reference, so it is valid only while this call lasts;
// PrmSchutz has to run it before returning and must not keep it for later.
int BildEntwicklungInterface1::SetzePrmListe(ProzessPrmListe2* liste, int a, int b)
{
    return PrmSchutz([&] { return SetzePrmListeKern(liste, a, b); });
}

int BildEntwicklungInterface1::SetzePrmWerte(int id, const int* iWerte, const double* dWerte)
{
    return PrmSchutz([&] { return SetzePrmWerteKern(id, iWerte, dWerte); });
}

int BildEntwicklungInterface1::SchreibePrmBlock(int id, int index, ProzessPrmListe2* liste)
{
    return PrmSchutz([&] { return SchreibePrmBlockKern(id, index, liste); });
}

// The list comes first here and the index second, while the single-block form takes id, index and
// then the list.
int BildEntwicklungInterface1::SchreibeAllePrmBloecke(ProzessPrmListe2* liste, int index)
{
    return PrmSchutz([&] { return SchreibeAllePrmBloeckeKern(liste, index); });
}

int BildEntwicklungInterface1::LesePrmBlock(int id, int index, ProzessPrmListe2* liste)
{
    return PrmSchutz([&] { return LesePrmBlockKern(id, index, liste); });
}

int BildEntwicklungInterface1::LeseAllePrmBloecke(ProzessPrmListe2* liste, int index)
{
    return PrmSchutz([&] { return LeseAllePrmBloeckeKern(liste, index); });
}

int BildEntwicklungInterface1::SchreibePrmBlockInPrmListe(int id, int index)
{
    return PrmSchutz([&] { return SchreibePrmBlockInPrmListeKern(id, index); });
}

int BildEntwicklungInterface1::SchreibeAllePrmBloeckeInPrmListe(int index)
{
    return PrmSchutz([&] { return SchreibeAllePrmBloeckeInPrmListeKern(index); });
}

int BildEntwicklungInterface1::LesePrmBlockAusPrmListe(int id, int index)
{
    return PrmSchutz([&] { return LesePrmBlockAusPrmListeKern(id, index); });
}

int BildEntwicklungInterface1::LeseAllePrmBloeckeAusPrmListe(int index)
{
    return PrmSchutz([&] { return LeseAllePrmBloeckeAusPrmListeKern(index); });
}

// From here on blocks are addressed by function number and index instead of by block id.
int BildEntwicklungInterface1::SchreibeFktPrmBlock(int fkt, int index)
{
    return PrmSchutz([&] { return SchreibeFktPrmBlockKern(fkt, index); });
}

// Stages call this in the middle of a run too: BMWhiteCorrection2 loads function 30 or 29 at index
// 0 when no variant is loaded or a reload is pending. There, memory running out passes through
// this guard to the run's own.
int BildEntwicklungInterface1::LeseFktPrmBlock(int fkt, int index)
{
    return PrmSchutz([&] { return LeseFktPrmBlockKern(fkt, index); });
}

int BildEntwicklungInterface1::SetzeFktPrmWerte(int fkt, int index, const int* iWerte, const double* dWerte)
{
    return PrmSchutz([&] { return SetzeFktPrmWerteKern(fkt, index, iWerte, dWerte); });
}

int BildEntwicklungInterface1::HoleFktPrmWerte(int fkt, int index, int* iWerte, double* dWerte)
{
    return PrmSchutz([&] { return HoleFktPrmWerteKern(fkt, index, iWerte, dWerte); });
}

int BildEntwicklungInterface1::SchreibeFktStaerkeTabelle(int fkt, int index)
{
    return PrmSchutz([&] { return SchreibeFktStaerkeTabelleKern(fkt, index); });
}

int BildEntwicklungInterface1::LeseFktStaerkeTabelle(int fkt, int index)
{
    return PrmSchutz([&] { return LeseFktStaerkeTabelleKern(fkt, index); });
}

// What the lists load is derived anew by every frame: loads made outside a
// frame would only become what the next one starts from, so they are a
// run's and go back when it ends.
int BildEntwicklungInterface1::ProcessingPrm()
{
    // Must be a named local declared ahead of the guarded call: the result is computed first and
    // lauf is destroyed after it, so the run also ends when the Kern function answers an error
    // code. An unnamed temporary would end the run before anything was loaded.
    const Lauf lauf{*this};
    return PrmSchutz([&] { return ProcessingPrmKern(); });
}

int BildEntwicklungInterface1::ProcessingPrmA()
{
    // Same order as in ProcessingPrm: the run encloses the guard, not the reverse.
    const Lauf lauf{*this};
    return PrmSchutz([&] { return ProcessingPrmAKern(); });
}

// Runs the same Kern function as ProcessingPrm but opens no Lauf, so what the lists load stays in
// force after the call.
int BildEntwicklungInterface1::ProcessingPrmBleibend()
{
    return PrmSchutz([&] { return ProcessingPrmKern(); });
}

// Opens no run either; only the guard surrounds the work, and its code is handed on unchanged.
int BildEntwicklungInterface1::DemosaikZielGroesse(const CI2Matrix* ein, CI2Matrix* aus, int p)
{
    return PrmSchutz([&] { return DemosaikZielGroesseKern(ein, aus, p); });
}
