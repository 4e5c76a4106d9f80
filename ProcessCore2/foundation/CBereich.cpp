/*
 * Fills the rectangular and circular regions from plain coordinates; nothing is checked, ordered
 * or clipped here, so an inverted or negative region is stored as given, and each call answers 1.
 */
#include "CBereich.h"

int CBereich::Init(int l, int t, int r, int b)
{
    left = l;
    top = t;
    right = r;
    bottom = b;
    return 1;
}

int CBereich::Kopieren(const CBereich& other)
{
    top = other.top;
    left = other.left;
    bottom = other.bottom;
    right = other.right;
    return 1;
}

int CBereich_Offset::InitMitOffset(int l, int t, int r, int b, int p)
{
    // The qualified name skips virtual dispatch, so an overriding Init is not run.
    static_cast<void>(CBereich::Init(l, t, r, b));  // cannot fail
    phase = p;
    return 1;
}

int CKreisBereich::Init(int cc, int cr, int ec, int er)
{
    centreColumn = cc;
    centreRow = cr;
    edgeColumn = ec;
    edgeRow = er;
    return 1;
}
