#pragma once

#include <vector>

// One named parameter block: a key (OPrm), int values (IPrm) and double
// values (DPrm). The facades key their blocks as {module code, block id,
// variant}. The lengths always equal the sizes of the arrays; only Set and
// what is built on it change them.
class ProzessPrm {
public:
    static constexpr int kNameSize = 256;

    ProzessPrm();
    virtual ~ProzessPrm();

    ProzessPrm(const ProzessPrm& other);
    ProzessPrm& operator=(const ProzessPrm& other);

    // Copies the arrays and the name; the caller keeps its own. A name is cut
    // to 255 characters. Negative lengths, or a missing array with a positive
    // length, leave the block cleared and give -1.
    [[nodiscard]] int Set(int nO, const int* O, int nI, const int* I, int nD, const double* D, const char* name);
    void Clear();
    void Assign(const ProzessPrm& other);

    int GetLengths(int& nO, int& nI, int& nD) const;
    // The caller's buffers must hold the three lengths and 256 name bytes;
    // a null buffer is skipped.
    int GetData(int* O, int* I, double* D, char* name) const;

    // True when, at the first key position where the two differ, the other
    // block's value is the smaller one. Only the positions both keys have
    // are compared.
    [[nodiscard]] bool LessOPrm(const ProzessPrm& other) const;

    char name[kNameSize];
    int OPrmLen;
    int IPrmLen;
    int DPrmLen;
    std::vector<int> OPrm;
    std::vector<int> IPrm;
    std::vector<double> DPrm;
};
