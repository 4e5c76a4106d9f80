/*
 * Implements a parameter block as a value that owns its key, numbers and name. Copy constructor
 * and assignment both pass through Assign into Set, so one routine checks lengths and cuts names.
 * Set and Clear change arrays and lengths together, and GetData copies out to buffers the caller
 * must size from GetLengths.
 */
#include "ProzessPrm.h"

#include <algorithm>
#include <cstring>

ProzessPrm::ProzessPrm() : name{}, OPrmLen(0), IPrmLen(0), DPrmLen(0) {}

ProzessPrm::~ProzessPrm() = default;

ProzessPrm::ProzessPrm(const ProzessPrm& other) : ProzessPrm()
{
    Assign(other);
}

ProzessPrm& ProzessPrm::operator=(const ProzessPrm& other)
{
    Assign(other);
    return *this;
}

int ProzessPrm::Set(int nO, const int* O, int nI, const int* I, int nD, const double* D, const char* newName)
{
    if (nO < 0 || nI < 0 || nD < 0 || (nO > 0 && !O) || (nI > 0 && !I) || (nD > 0 && !D)) {
        Clear();
        return -1;
    }
    // Built aside first, so a block may be set from its own arrays and name.
    std::vector<int> o(O, O + nO);
    std::vector<int> i(I, I + nI);
    std::vector<double> d(D, D + nD);
    char n[kNameSize] = {};
    if (newName) {
        // The search stops after 255 characters, so a longer name is cut; the zeroed buffer
        // supplies the terminator.
        const void* end = std::memchr(newName, '\0', kNameSize - 1);
        const std::size_t len = end ? static_cast<const char*>(end) - newName : kNameSize - 1;
        std::memcpy(n, newName, len);
    }
    // The allocations are done by now and these moves cannot throw, so running out of memory above
    // leaves the old content whole.
    OPrm = std::move(o);
    IPrm = std::move(i);
    DPrm = std::move(d);
    OPrmLen = nO;
    IPrmLen = nI;
    DPrmLen = nD;
    std::memcpy(name, n, kNameSize);
    return 0;
}

void ProzessPrm::Clear()
{
    OPrm = {};
    IPrm = {};
    DPrm = {};
    OPrmLen = IPrmLen = DPrmLen = 0;
    name[0] = '\0';
}

void ProzessPrm::Assign(const ProzessPrm& other)
{
    if (&other == this)
        return;
    // A block's own lengths and arrays are always accepted.
    static_cast<void>(Set(other.OPrmLen, other.OPrm.data(), other.IPrmLen, other.IPrm.data(), other.DPrmLen,
                          other.DPrm.data(), other.name));
}

int ProzessPrm::GetLengths(int& nO, int& nI, int& nD) const
{
    nO = OPrmLen;
    nI = IPrmLen;
    nD = DPrmLen;
    return 0;
}

int ProzessPrm::GetData(int* O, int* I, double* D, char* outName) const
{
    if (O)
        std::copy(OPrm.begin(), OPrm.end(), O);
    if (I)
        std::copy(IPrm.begin(), IPrm.end(), I);
    if (D)
        std::copy(DPrm.begin(), DPrm.end(), D);
    if (outName)
        std::memcpy(outName, name, std::strlen(name) + 1);
    return 0;
}

bool ProzessPrm::LessOPrm(const ProzessPrm& other) const
{
    // For keys {3, 1} and {2, 9} the first position decides: 2 < 3 gives true. Keys {5} and {5, 1}
    // agree in their shared part and give false.
    const int n = std::min(OPrmLen, other.OPrmLen);
    for (int k = 0; k < n; ++k) {
        if (OPrm[k] != other.OPrm[k])
            return other.OPrm[k] < OPrm[k];
    }
    return false;
}
