#pragma once

#include "ProzessPrm.h"

#include <string>

// Interface of the parameter-block list. Blocks go in and come out as deep
// copies; results: 0 success, 1 nothing found or position outside, negative
// values failures (see the implementation for each operation).
class ProzessPrmListe {
public:
    ProzessPrmListe();
    virtual ~ProzessPrmListe();

    ProzessPrmListe(const ProzessPrmListe&) = delete;
    ProzessPrmListe& operator=(const ProzessPrmListe&) = delete;

    [[nodiscard]] virtual int Clear() = 0;
    [[nodiscard]] virtual int RemoveFirst() = 0;
    [[nodiscard]] virtual int PushFront(const ProzessPrm& block) = 0;
    [[nodiscard]] virtual int InsertAfter(int position, const ProzessPrm& block) = 0;
    [[nodiscard]] virtual int FindByKey(int keyLength, const int* key, ProzessPrm& out) = 0;
    [[nodiscard]] virtual int GetAt(int position, ProzessPrm& out) = 0;
    [[nodiscard]] virtual int GetByName(const char* name, ProzessPrm& out) = 0;
    [[nodiscard]] virtual int ReplaceAt(int position, const ProzessPrm& block) = 0;
    [[nodiscard]] virtual int RemoveByKey(int keyLength, const int* key) = 0;
    [[nodiscard]] virtual int RemoveAt(int position) = 0;
    [[nodiscard]] virtual int RemoveByName(const char* name) = 0;
    [[nodiscard]] virtual int SortByKey() = 0;
    [[nodiscard]] virtual int GetNearest(int a, int b, ProzessPrm& out) = 0;
    [[nodiscard]] virtual int GetInterpolated(int a, int b, ProzessPrm& out) = 0;
    [[nodiscard]] virtual int WriteFile(const std::string& directory, const std::string& fileName) = 0;
    [[nodiscard]] virtual int ReadFile(const std::string& directory, const std::string& fileName) = 0;
    [[nodiscard]] virtual int ReadBinary(int sizeInWords, const int* words) = 0;
    [[nodiscard]] virtual int WriteBinary(int capacityInWords, int* words) = 0;
    [[nodiscard]] virtual int BinarySize() = 0;
    [[nodiscard]] virtual int ReadTextBuffer(int length, const char* text) = 0;

    // Number of blocks; callers walk the list with GetAt over 0 .. Count() - 1.
    int Count() const { return count; }
    const std::string& FileName() const { return fileName; }
    const std::string& Directory() const { return directory; }

protected:
    int count = 0;
    // Names of the last file written or read; kept for the caller only.
    std::string fileName;
    std::string directory;
};
