#pragma once

#include "ProzessPrmListe.h"

#include <cstddef>
#include <memory>
#include <string>

// A node owns its successor; the predecessor link is a plain back pointer.
class ProzessPrmKnoten {
public:
    ProzessPrmKnoten(const ProzessPrm& block, std::unique_ptr<ProzessPrmKnoten> next, ProzessPrmKnoten* previous);
    // Releases the chain behind the node one node at a time, so a long list
    // does not recurse once per node.
    virtual ~ProzessPrmKnoten();

    ProzessPrmKnoten(const ProzessPrmKnoten&) = delete;
    ProzessPrmKnoten& operator=(const ProzessPrmKnoten&) = delete;

    ProzessPrm block;
    std::unique_ptr<ProzessPrmKnoten> next;
    ProzessPrmKnoten* previous;
};

// Doubly linked list of parameter blocks, position 0 at the head. Lists hold
// tens of blocks, so every lookup walks from the head.
class ProzessPrmListe2 : public ProzessPrmListe {
public:
    ProzessPrmListe2();
    ~ProzessPrmListe2() override;

    int Clear() override;
    [[nodiscard]] int RemoveFirst() override;
    int PushFront(const ProzessPrm& block) override;
    int InsertAfter(int position, const ProzessPrm& block) override;
    // Prefix match on the key; blocks with a shorter key are skipped, and a
    // key length of 0 or less matches the head.
    [[nodiscard]] int FindByKey(int keyLength, const int* key, ProzessPrm& out) override;
    [[nodiscard]] int GetAt(int position, ProzessPrm& out) override;
    [[nodiscard]] int GetByName(const char* name, ProzessPrm& out) override;
    [[nodiscard]] int ReplaceAt(int position, const ProzessPrm& block) override;
    [[nodiscard]] int RemoveByKey(int keyLength, const int* key) override;
    [[nodiscard]] int RemoveAt(int position) override;
    [[nodiscard]] int RemoveByName(const char* name) override;
    // Stable ascending order of the keys; 1 with fewer than two blocks.
    [[nodiscard]] int SortByKey() override;
    // The first two key values are grid coordinates (a, b). Blocks with
    // fewer than two key values are passed over.
    [[nodiscard]] int GetNearest(int a, int b, ProzessPrm& out) override;
    // Sorts the list and mixes the four blocks around (a, b).
    [[nodiscard]] int GetInterpolated(int a, int b, ProzessPrm& out) override;

    // Text form. Files are written with CR LF line ends on every platform;
    // numbers never depend on the process locale.
    [[nodiscard]] int WriteFile(const std::string& directory, const std::string& fileName) override;
    [[nodiscard]] int ReadFile(const std::string& directory, const std::string& fileName) override;
    // Reads up to the first NUL, and never more than length characters.
    [[nodiscard]] int ReadTextBuffer(int length, const char* text) override;

    // Word form: 32-bit words in the writer's byte order.
    [[nodiscard]] int ReadBinary(int sizeInWords, const int* words) override;
    [[nodiscard]] int WriteBinary(int capacityInWords, int* words) override;
    [[nodiscard]] int BinarySize() override;

    // Exchanges a node with its successor; 1 when there is none.
    [[nodiscard]] virtual int SwapWithNext(ProzessPrmKnoten* node);
    // Corner searches on a list sorted by key; a key value a block lacks
    // counts as 0.
    [[nodiscard]] virtual int FindCornerLL(int a, int b, ProzessPrm& out);
    [[nodiscard]] virtual int FindCornerLU(int a, int b, ProzessPrm& out);
    [[nodiscard]] virtual int FindCornerUL(int a, int b, ProzessPrm& out);
    [[nodiscard]] virtual int FindCornerUU(int a, int b, ProzessPrm& out);
    // Line splitter of the text reader: end receives the next CR or LF after
    // the line that starts at from; a run of line breaks at from belongs to
    // the line. -1 when the line has no break after it.
    [[nodiscard]] virtual int NextLineEnd(const std::string& text, std::size_t from, std::size_t& end);

    // Linear interpolation of two blocks along key position keyIndex.
    // -1 when their lengths differ or they have no key, -2 when keyIndex is
    // outside the key; out is then unchanged.
    [[nodiscard]] static int InterpolateBlocks(int value, int keyIndex, const ProzessPrm& A, const ProzessPrm& B, ProzessPrm& out);

    ProzessPrmKnoten* Head() const { return head.get(); }

private:
    ProzessPrmKnoten* NodeAt(int position) const;
    ProzessPrmKnoten* NodeByKey(int keyLength, const int* key) const;
    ProzessPrmKnoten* NodeByName(const char* name) const;
    ProzessPrmKnoten* LastNode() const;
    std::unique_ptr<ProzessPrmKnoten>& OwnerOf(ProzessPrmKnoten* node);
    void InsertBefore(std::unique_ptr<ProzessPrmKnoten>& slot, ProzessPrmKnoten* previous, const ProzessPrm& block);
    void Unlink(ProzessPrmKnoten* node);
    [[nodiscard]] int FindCornerUpper(int a, int b, bool upperB, ProzessPrm& out);
    [[nodiscard]] int FindCornerLower(int a, int b, bool upperB, ProzessPrm& out);

    // Shared by the file and the buffer reader; nextLine yields one line at
    // a time and false when there is none. textSize bounds the values the
    // text may declare.
    template <class NextLine>
    [[nodiscard]] int ReadText(std::size_t textSize, NextLine nextLine);

    std::unique_ptr<ProzessPrmKnoten> head;
};

// The caller owns the new, empty list and deletes it through its virtual destructor.
ProzessPrmListe2* CreateProzessPrmListe2();
