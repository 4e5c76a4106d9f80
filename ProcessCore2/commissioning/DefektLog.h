#pragma once

// Shared pieces of the defect-list text log. The three list classes write
// and read the same line grammar; they differ in the counts they list and
// in which sections follow the row runs.

#include "ClusterDefektListe.h"
#include "DefektListe.h"

#include <cstdio>
#include <string>

namespace defektlog {

// Which list class's form: points/columns/rows only, with clusters, or with
// clusters, double columns and the correlation length.
enum class Form { Basis, MitClustern, Voll };

// Owns the open file. The log is written and read as bytes: its lines end
// with CR LF on every platform, and the reader takes either line end.
class Datei {
public:
    Datei(const std::string& path, const char* mode) : f(std::fopen(path.c_str(), mode)) {}
    ~Datei()
    {
        if (f)
            std::fclose(f);
    }
    Datei(const Datei&) = delete;
    Datei& operator=(const Datei&) = delete;
    explicit operator bool() const { return f != nullptr; }
    std::FILE* get() const { return f; }

private:
    std::FILE* f;
};

// The parts of a list the log covers; null lists and fields are absent from
// the form.
struct Ziel {
    int* rows = nullptr;
    int* columns = nullptr;
    int* correlationLength = nullptr;
    int* pointCount = nullptr;
    int* columnDefectCount = nullptr;
    int* rowDefectCount = nullptr;
    int* clusterCount = nullptr;
    int* doubleColumnCount = nullptr;
    DefektListe<Punktdefekt>* points = nullptr;
    DefektListe<Spaltendefekt>* columnDefects = nullptr;
    DefektListe<Zeilendefekt>* rowDefects = nullptr;
    ClusterDefektListe* clusters = nullptr;
    DefektListe<Doppelspaltendefekt>* doubleColumns = nullptr;
};

// Writes the form from the list's current records; 0, or -1 when the file
// cannot be created.
[[nodiscard]] int Schreiben(const std::string& path, Form form, const Ziel& list);

// Reads an opened log into a list the caller has emptied. Returns 0, -2 when
// there is no counts line the form accepts, -3 when a count disagreed with
// the records read (the counts are then set to the records). Memory that
// runs out throws std::bad_alloc.
[[nodiscard]] int Lesen(Datei& file, Form form, const Ziel& list);

} // namespace defektlog
