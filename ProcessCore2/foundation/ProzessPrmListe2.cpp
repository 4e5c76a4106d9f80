/*
 * Keeps parameter blocks in a doubly linked chain with lookup by position, key or name, sorting,
 * and interpolation over a grid of keys. A node is owned by the slot before it, either head or its
 * predecessor's next, so inserting and unlinking move these pointers while back pointers and count
 * are adjusted in step. Lookups find a node first, then copy its block out or change the chain.
 * GetInterpolated sorts the list, gathers corner blocks around the requested point and mixes them
 * in pairs; the corner searches depend on that order.
 */
#include "ProzessPrmListe2.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Grid lookups read the first two key values; a block that lacks one
// counts as 0 there rather than being read past its key.
[[nodiscard]] int KeyAt(const ProzessPrmKnoten* node, int index)
{
    return index < node->block.OPrmLen ? node->block.OPrm[index] : 0;
}

// Key {4, 7} with length 2 matches a stored key {4, 7, 1}, but not {4} or {4, 8}. A missing key
// with a positive length matches nothing.
[[nodiscard]] bool KeyMatches(const ProzessPrm& block, int keyLength, const int* key)
{
    if (keyLength <= 0)
        return true;
    if (!key || block.OPrmLen < keyLength)
        return false;
    return std::memcmp(block.OPrm.data(), key, sizeof(int) * keyLength) == 0;
}

long long Distance(int x, int y)
{
    // Widened before subtracting, because two int keys can lie further apart than an int can hold.
    return std::llabs(static_cast<long long>(x) - y);
}

} // namespace

ProzessPrmKnoten::ProzessPrmKnoten(const ProzessPrm& block_, std::unique_ptr<ProzessPrmKnoten> next_,
                                   ProzessPrmKnoten* previous_)
    : block(block_), next(std::move(next_)), previous(previous_)
{
}

ProzessPrmKnoten::~ProzessPrmKnoten()
{
    while (next) {
        // The tail has to leave the successor before next is overwritten: the assignment then
        // deletes a node without a chain behind it, and its own destructor has nothing to walk.
        std::unique_ptr<ProzessPrmKnoten> rest = std::move(next->next);
        next = std::move(rest);
    }
}

ProzessPrmListe2::ProzessPrmListe2() = default;

ProzessPrmListe2::~ProzessPrmListe2()
{
    // In a destructor this call runs this class's Clear, even when the object belongs to a derived
    // class.
    Clear();
}

ProzessPrmListe2* CreateProzessPrmListe2()
{
    return new ProzessPrmListe2();
}

ProzessPrmKnoten* ProzessPrmListe2::NodeAt(int position) const
{
    // The walk below has no null check of its own; it relies on count matching the chain exactly.
    if (position < 0 || position >= count)
        return nullptr;
    ProzessPrmKnoten* node = head.get();
    for (int k = 0; k < position; ++k)
        node = node->next.get();
    return node;
}

ProzessPrmKnoten* ProzessPrmListe2::NodeByKey(int keyLength, const int* key) const
{
    for (ProzessPrmKnoten* node = head.get(); node; node = node->next.get())
        if (KeyMatches(node->block, keyLength, key))
            return node;
    return nullptr;
}

ProzessPrmKnoten* ProzessPrmListe2::NodeByName(const char* name) const
{
    if (!name)
        return nullptr;
    // Nothing keeps names unique in the list; the first match from the head wins.
    for (ProzessPrmKnoten* node = head.get(); node; node = node->next.get())
        if (std::strcmp(node->block.name, name) == 0)
            return node;
    return nullptr;
}

ProzessPrmKnoten* ProzessPrmListe2::LastNode() const
{
    ProzessPrmKnoten* node = head.get();
    while (node && node->next)
        node = node->next.get();
    return node;
}

// Gives the pointer that owns the node, so a caller can relink there without treating the head
// specially. A node other than the first must have its previous set, or head would be taken for
// its owner.
std::unique_ptr<ProzessPrmKnoten>& ProzessPrmListe2::OwnerOf(ProzessPrmKnoten* node)
{
    return node->previous ? node->previous->next : head;
}

void ProzessPrmListe2::InsertBefore(std::unique_ptr<ProzessPrmKnoten>& slot, ProzessPrmKnoten* previous,
                                    const ProzessPrm& block)
{
    // The copy is made before the node takes the tail: an allocation that
    // fails while copying leaves the list as it was.
    auto node = std::make_unique<ProzessPrmKnoten>(block, nullptr, previous);
    // The new node takes over the tail before slot is overwritten; the other way round, the
    // assignment would delete the tail.
    node->next = std::move(slot);
    if (node->next)
        node->next->previous = node.get();
    slot = std::move(node);
    ++count;
}

void ProzessPrmListe2::Unlink(ProzessPrmKnoten* node)
{
    // The slot lies in the predecessor or in the list, so it outlives the node. The local owner
    // keeps the node alive while its neighbours are joined and frees it on return; the caller's
    // pointer is dead after that.
    std::unique_ptr<ProzessPrmKnoten>& slot = OwnerOf(node);
    std::unique_ptr<ProzessPrmKnoten> removed = std::move(slot);
    slot = std::move(removed->next);
    if (slot)
        slot->previous = removed->previous;
    --count;
}

int ProzessPrmListe2::Clear()
{
    // The successor is released from the old head before that node is deleted, so each pass frees
    // one node.
    while (head)
        head = std::move(head->next);
    count = 0;
    return 0;
}

int ProzessPrmListe2::RemoveFirst()
{
    if (!head)
        return 1;
    Unlink(head.get());
    return 0;
}

int ProzessPrmListe2::PushFront(const ProzessPrm& block)
{
    InsertBefore(head, nullptr, block);
    return 0;
}

int ProzessPrmListe2::InsertAfter(int position, const ProzessPrm& block)
{
    // A negative position or an empty list means the front, and a position at or past the last one
    // appends: with three blocks, position 7 inserts behind position 2.
    if (position < 0 || !head)
        return PushFront(block);
    ProzessPrmKnoten* after = position >= count - 1 ? LastNode() : NodeAt(position);
    InsertBefore(after->next, after, block);
    return 0;
}

int ProzessPrmListe2::FindByKey(int keyLength, const int* key, ProzessPrm& out)
{
    const ProzessPrmKnoten* node = NodeByKey(keyLength, key);
    if (!node)
        return 1;
    out.Assign(node->block);
    return 0;
}

int ProzessPrmListe2::GetAt(int position, ProzessPrm& out)
{
    const ProzessPrmKnoten* node = NodeAt(position);
    if (!node)
        return 1;
    out.Assign(node->block);
    return 0;
}

int ProzessPrmListe2::GetByName(const char* name, ProzessPrm& out)
{
    const ProzessPrmKnoten* node = NodeByName(name);
    if (!node)
        return 1;
    out.Assign(node->block);
    return 0;
}

int ProzessPrmListe2::ReplaceAt(int position, const ProzessPrm& block)
{
    ProzessPrmKnoten* node = NodeAt(position);
    if (!node)
        return 1;
    // The content changes in place, key included, so links and count stay; a sorted list may be
    // out of order afterwards.
    node->block.Assign(block);
    return 0;
}

int ProzessPrmListe2::RemoveByKey(int keyLength, const int* key)
{
    ProzessPrmKnoten* node = NodeByKey(keyLength, key);
    if (!node)
        return 1;
    Unlink(node);
    return 0;
}

int ProzessPrmListe2::RemoveAt(int position)
{
    ProzessPrmKnoten* node = NodeAt(position);
    if (!node)
        return 1;
    Unlink(node);
    return 0;
}

int ProzessPrmListe2::RemoveByName(const char* name)
{
    ProzessPrmKnoten* node = NodeByName(name);
    if (!node)
        return 1;
    Unlink(node);
    return 0;
}

int ProzessPrmListe2::SwapWithNext(ProzessPrmKnoten* p)
{
    if (!p || !p->next)
        return 1;
    // Turns s, p, q, r into s, q, p, r. Both nodes are held by local owners while the links
    // change, so neither is deleted on the way; slot stays valid because it belongs to s or to the
    // list.
    std::unique_ptr<ProzessPrmKnoten>& slot = OwnerOf(p);
    std::unique_ptr<ProzessPrmKnoten> pOwned = std::move(slot);
    std::unique_ptr<ProzessPrmKnoten> qOwned = std::move(p->next);
    ProzessPrmKnoten* q = qOwned.get();
    p->next = std::move(q->next);
    if (p->next)
        p->next->previous = p;
    // q must take over p's predecessor before p's back pointer is turned to q.
    q->previous = p->previous;
    p->previous = q;
    q->next = std::move(pOwned);
    slot = std::move(qOwned);
    return 0;
}

int ProzessPrmListe2::SortByKey()
{
    if (count < 2)
        return 1;
    // Bubble sort by relinking: an exchanged node keeps its place in the
    // walk and meets its new successor next; equal keys never move, so
    // the order is stable.
    bool exchanged = true;
    while (exchanged) {
        exchanged = false;
        ProzessPrmKnoten* p = head.get();
        while (p && p->next) {
            ProzessPrmKnoten* q = p->next.get();
            // True when the successor has the smaller key. Keys 3, 1, 2 become 1, 3, 2 and then 1,
            // 2, 3 in one pass; a second pass without an exchange ends the sort.
            if (p->block.LessOPrm(q->block)) {
                static_cast<void>(SwapWithNext(p));  // p and its successor are there
                exchanged = true;
            } else {
                p = q;
            }
        }
    }
    return 0;
}

int ProzessPrmListe2::GetNearest(int a, int b, ProzessPrm& out)
{
    // The results differ by cause: -1 for an empty list, -3 when no block has two key values. In
    // both cases out keeps its content.
    if (!head)
        return -1;
    const ProzessPrmKnoten* best = nullptr;
    for (const ProzessPrmKnoten* node = head.get(); node; node = node->next.get()) {
        if (node->block.OPrmLen < 2)
            continue;
        // The first key is decided before the second is looked at. With (10, 1), (20, 5), (10, 8)
        // and the point (14, 7), this pass picks (10, 1); the next one moves on to (10, 8), whose
        // second key is 1 away instead of 6. On a tie the earlier block stays.
        if (!best || Distance(a, KeyAt(node, 0)) < Distance(a, KeyAt(best, 0)))
            best = node;
    }
    if (!best)
        return -3;
    // best is the first block with the nearest first key d; among the
    // blocks with d it yields only to a strictly nearer second key.
    const int d = KeyAt(best, 0);
    for (const ProzessPrmKnoten* node = best->next.get(); node; node = node->next.get()) {
        if (node->block.OPrmLen < 2 || KeyAt(node, 0) != d)
            continue;
        if (Distance(KeyAt(node, 1), b) < Distance(KeyAt(best, 1), b))
            best = node;
    }
    out.Assign(best->block);
    return 0;
}

// Looks in the nearest column whose first key is at least a. In the sorted grid (10, 1), (10, 5),
// (20, 1), (20, 5) with the point (14, 3), the walk stops at (20, 5): upperB returns it, otherwise
// one step back gives (20, 1). Results are 1 for an empty list, -1 when no first key reaches a,
// and -2 when no block lies on the wanted side; out is then untouched.
int ProzessPrmListe2::FindCornerUpper(int a, int b, bool upperB, ProzessPrm& out)
{
    if (!head)
        return 1;
    ProzessPrmKnoten* p = head.get();
    while (p && KeyAt(p, 0) < a)
        p = p->next.get();
    if (!p)
        return -1;
    const int c = KeyAt(p, 0);
    while (KeyAt(p, 1) < b && KeyAt(p, 0) == c && p->next)
        p = p->next.get();
    // The walk may have run into the next column; the step back returns to the last row of column
    // c. For the lower side it also steps back from a row beyond b.
    const bool stepBack = upperB ? KeyAt(p, 0) != c : (KeyAt(p, 0) != c || KeyAt(p, 1) > b);
    if (stepBack && p->previous)
        p = p->previous;
    // Stepping back from the first row of a column lands in the column before it, whose first key
    // is below a; this check refuses that block.
    const bool bSide = upperB ? KeyAt(p, 1) >= b : KeyAt(p, 1) <= b;
    if (!(KeyAt(p, 0) >= a && bSide))
        return -2;
    out.Assign(p->block);
    return 0;
}

int ProzessPrmListe2::FindCornerLower(int a, int b, bool upperB, ProzessPrm& out)
{
    if (!head)
        return 1;
    ProzessPrmKnoten* p = head.get();
    while (p && KeyAt(p, 0) < a)
        p = p->next.get();
    int c;
    if (p) {
        c = KeyAt(p, 0);
        if (c > a && p->previous)
            p = p->previous;
    } else {
        // Every first key is below a, so the search starts from the last block. There is one,
        // since head was checked.
        p = LastNode();
        c = KeyAt(p, 0);
    }
    // Still above a only when the first block of the list already is, so there is no column on the
    // lower side.
    if (KeyAt(p, 0) > a)
        return -1;
    while (KeyAt(p, 1) < b && KeyAt(p, 0) == c && p->next)
        p = p->next.get();
    if (!upperB && (KeyAt(p, 0) != c || KeyAt(p, 1) > b) && p->previous)
        p = p->previous;
    const bool bSide = upperB ? KeyAt(p, 1) >= b : KeyAt(p, 1) <= b;
    if (!(KeyAt(p, 0) <= a && bSide))
        return -2;
    out.Assign(p->block);
    return 0;
}

// The first letter stands for the side of a, the second for the side of b: a block found here has
// both keys at or below the point.
int ProzessPrmListe2::FindCornerLL(int a, int b, ProzessPrm& out)
{
    return FindCornerLower(a, b, false, out);
}

int ProzessPrmListe2::FindCornerLU(int a, int b, ProzessPrm& out)
{
    return FindCornerLower(a, b, true, out);
}

int ProzessPrmListe2::FindCornerUL(int a, int b, ProzessPrm& out)
{
    return FindCornerUpper(a, b, false, out);
}

int ProzessPrmListe2::FindCornerUU(int a, int b, ProzessPrm& out)
{
    return FindCornerUpper(a, b, true, out);
}

int ProzessPrmListe2::InterpolateBlocks(int value, int keyIndex, const ProzessPrm& A, const ProzessPrm& B,
                                        ProzessPrm& out)
{
    if (A.OPrmLen != B.OPrmLen || A.IPrmLen != B.IPrmLen || A.DPrmLen != B.DPrmLen || A.OPrmLen < 1)
        return -1;
    if (keyIndex < 0 || keyIndex >= A.OPrmLen)
        return -2;
    // With keys 10 and 20 and value 14 the weight of B is 0.4, so 100 and 200 mix to 140. Equal
    // keys would divide by zero and take the plain mean instead.
    const int e = A.OPrm[keyIndex];
    const int f = B.OPrm[keyIndex];
    // Differences in 64 bits: keys anywhere in the int range must not overflow.
    const double w = e == f ? 0.5
                            : static_cast<double>(static_cast<long long>(value) - e) /
                                  static_cast<double>(static_cast<long long>(f) - e);
    // Outside the span between the two keys the nearer end block is taken
    // as it is; inside (or with equal keys) A's copy receives the mix.
    const int low = e < f ? e : f;
    const int high = e < f ? f : e;
    const ProzessPrm* copy = &A;
    // The keys may come in either order: with 20 in A and 10 in B, value 5 copies B and value 25
    // copies A.
    if (e != f && value < low)
        copy = e < f ? &A : &B;
    else if (e != f && value > high)
        copy = e < f ? &B : &A;
    const bool mix = e == f || (value >= low && value <= high);
    // Built aside, so out may be one of the inputs.
    ProzessPrm result(*copy);
    if (mix) {
        for (int k = 0; k < A.IPrmLen; ++k) {
            // The sum is formed in double, since two large ints could overflow.
            const double v = e == f ? (static_cast<double>(A.IPrm[k]) + B.IPrm[k]) * 0.5
                                    : (1.0 - w) * A.IPrm[k] + w * B.IPrm[k];
            // The cast cuts towards zero, it does not round: 3 and 4 with equal keys give 3.
            result.IPrm[k] = static_cast<int>(v);
        }
        for (int k = 0; k < A.DPrmLen; ++k)
            result.DPrm[k] = e == f ? (A.DPrm[k] + B.DPrm[k]) * 0.5 : (1.0 - w) * A.DPrm[k] + w * B.DPrm[k];
    }
    // The result carries the requested key value even when an end block was copied; its name and
    // other key values come from the copied block.
    result.OPrm[keyIndex] = value;
    out.Assign(result);
    return 0;
}

int ProzessPrmListe2::GetInterpolated(int a, int b, ProzessPrm& out)
{
    if (!head)
        return -1;
    // The corner searches need ascending keys. This reorders the list itself, so positions a
    // caller noted earlier may name other blocks afterwards.
    static_cast<void>(SortByKey());  // a single block is sorted already
    ProzessPrm ll, lu, ul, uu;
    const bool haveLL = FindCornerLL(a, b, ll) == 0;
    const bool haveLU = FindCornerLU(a, b, lu) == 0;
    const bool haveUL = FindCornerUL(a, b, ul) == 0;
    const bool haveUU = FindCornerUU(a, b, uu) == 0;
    if (!haveLL) {
        out.Assign(uu);
    } else if (!haveUU || !haveLU) {
        // ll was found if this branch is reached, just as uu was in the branch after it.
        out.Assign(ll);
    } else if (!haveUL) {
        out.Assign(uu);
    } else {
        // A step that fails leaves its output as it was; an empty P or Q then
        // makes the last step fail and out stays unchanged.
        ProzessPrm p, q;
        // First along b inside each column, then along a between the columns. For the point (14,
        // 3) with corners (10, 1), (10, 5), (20, 1), (20, 5) holding the doubles 100, 200, 300,
        // 400, p gets 150, q gets 350, and the last step with weight 0.4 gives 230 under the key
        // {14, 3}.
        static_cast<void>(InterpolateBlocks(b, 1, ll, lu, p));
        static_cast<void>(InterpolateBlocks(b, 1, ul, uu, q));
        static_cast<void>(InterpolateBlocks(a, 0, p, q, out));
    }
    return 0;
}
